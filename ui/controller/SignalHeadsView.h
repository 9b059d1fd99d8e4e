#pragma once

// lib
#include "controller/SignalHeads.h"

// Qt
#include <QWidget>

// Std
#include <optional>
#include <vector>

// The ring's directions drawn as the signal heads a person at the crossing sees: a vehicle head
// with red, yellow and green lamps, a pedestrian head with red and green, an arrow with its one
// lamp; each labelled with its number and full type name and the seconds since its lamps last
// changed. A head whose outputs contradict each other is framed in red with "!". Stale heads are
// grey and dark: what they last showed may no longer be so.
class SignalHeadsView : public QWidget {
    Q_OBJECT
public:
    struct Head {
        heads::HeadReading reading;
        std::optional<int> seconds; // since the lamps last changed, when known
        bool operator==(const Head&) const = default;
    };

    explicit SignalHeadsView(QWidget* parent = nullptr);

    void ShowHeads(std::vector<Head> heads);
    void setStale(bool stale);

    [[nodiscard]] const std::vector<Head>& heads() const { return m_heads; }
    [[nodiscard]] bool stale() const { return m_stale; }
    // The lamps drawn lit on a head: none while stale.
    [[nodiscard]] std::uint8_t litLamps(int direction) const;

    // "1\nтранспорт!": the number, the full type name, and "!" where the outputs disagree.
    [[nodiscard]] QString Caption(int direction) const;
    // Wide enough for the widest caption.
    [[nodiscard]] int headWidth() const { return m_headWidth; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintHead(QPainter& painter, int index, const QRect& box) const;

    [[nodiscard]] QFont CaptionFont() const;

    std::vector<Head> m_heads;
    bool m_stale = false;
    int m_headWidth = 34; // until heads are shown
};
