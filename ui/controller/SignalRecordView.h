#pragma once

// lib
#include "controller/SignalRecorder.h"

// Qt
#include <QStringList>
#include <QWidget>

// Std
#include <vector>

// The signal recorder as a strip chart: the last ten minutes of one ring, one row per direction
// with its full name, the newest poll at the right edge of whatever width the window gives it, so
// that the strip moves left as polls arrive. What was seen is drawn as seen (RecordBars), and a
// stretch without answers as such. Its hint tells the time and the state where the pointer rests.
class SignalRecordView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowPitch = 14;
    static constexpr int kBarHeight = 12;
    static constexpr int kMinimumStripWidth = 300;

    explicit SignalRecordView(const heads::SignalRecorder& recorder, QWidget* parent = nullptr);

    // Shows `ring` (1..4) with its directions' labels, after the recorder took a poll.
    void ShowRing(int ring, QStringList labels);
    [[nodiscard]] int ring() const { return m_ring; }
    [[nodiscard]] const QStringList& labels() const { return m_labels; }

    // Marks the moments at which a step was seen to deviate from the program.
    void setMarks(std::vector<std::int64_t> marks);
    [[nodiscard]] const std::vector<std::int64_t>& marks() const { return m_marks; }

    // "08:00:13  1 транспорт: жёлтый" for the point, a direction's label over its label, or an
    // empty text off the record.
    [[nodiscard]] QString TextAt(const QPoint& point) const;
    // The x of a moment of the record.
    [[nodiscard]] int XOf(std::int64_t ms) const;
    [[nodiscard]] int RowTop(int direction) const { return 2 + direction * kRowPitch; }
    // Where the strip begins, right of the widest label.
    [[nodiscard]] int labelWidth() const { return m_labelWidth; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont LabelFont() const;
    [[nodiscard]] int StripWidth() const;
    [[nodiscard]] std::int64_t MsAt(int x) const;

    const heads::SignalRecorder& m_recorder;
    int m_ring = 1;
    QStringList m_labels;
    int m_labelWidth = 60;
    std::vector<std::int64_t> m_marks;
};
