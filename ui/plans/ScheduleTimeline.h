#pragma once

// lib
#include "plans/Schedule.h"

// Qt
#include <QWidget>

// One day from 00:00 to 24:00 as a line of coloured bands, one band per stretch in which a slot
// is in force, each labelled with what it runs and, where there is room, its times. Hovering a
// band shows its details.
class ScheduleTimeline : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleTimeline(QWidget* parent = nullptr);

    void SetBands(std::vector<ScheduleBand> bands);
    [[nodiscard]] const std::vector<ScheduleBand>& bands() const { return m_bands; }

    // Where band i is drawn, and the text its hover shows.
    [[nodiscard]] QRect BandRect(int i) const;
    [[nodiscard]] QString BandHint(int i) const;
    // The band under a point of the widget, or -1.
    [[nodiscard]] int BandAt(QPoint point) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QRect LineRect() const;
    [[nodiscard]] int XOf(std::uint32_t second) const;

    std::vector<ScheduleBand> m_bands;
};

// What a slot runs, in words: "Программа 3", "ЖМ", "ОС" or "КК".
[[nodiscard]] QString SlotRunText(const TimeSlot& slot);
