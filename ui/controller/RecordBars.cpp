/*
 * Paints runs of recorded head states as bars. Runs with no data are grey and hatched, runs with
 * seen lamps are coloured stripes, and all other runs are collected and handed to PaintStateBars
 * in one call.
 */
#include "controller/RecordBars.h"

// lib
#include "controller/SignalHeads.h"
#include "diagram/DiagramPainter.h"

// Qt
#include <QPainter>

using namespace heads;

namespace {

void PaintLampStripes(QPainter& painter, std::uint8_t seen, const QRect& rect)
{
    static const std::pair<HeadLamp, QColor> kLampColours[] = {{kRedLit, QColor(255, 0, 0)},
                                                               {kYellowLit, QColor(255, 255, 0)},
                                                               {kGreenLit, QColor(0, 128, 0)}};
    std::vector<QColor> lit;
    for (const auto& [lamp, colour] : kLampColours)
        if (seen & lamp)
            lit.push_back(colour);
    painter.fillRect(rect, Qt::black);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    const int count = static_cast<int>(lit.size());
    for (int i = 0; i < count; ++i) {
        // Stripes go red, yellow, green from the top down inside a one-pixel black frame, and the
        // height is split by integer division: an inner height of 10 with three lamps lit gives
        // bands 0–3, 3–6 and 6–10. With no lamp bit set, the rect stays black.
        const int top = inner.top() + inner.height() * i / count;
        const int bottom = inner.top() + inner.height() * (i + 1) / count;
        painter.fillRect(QRect(inner.left(), top, inner.width(), bottom - top),
                         lit[static_cast<std::size_t>(i)]);
    }
    if (IsDangerous(seen))
        painter.fillRect(inner, QBrush(Qt::black, Qt::DiagCrossPattern));
}

void PaintNoData(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, QColor(200, 200, 200));
    painter.fillRect(rect, QBrush(QColor(110, 110, 110), Qt::BDiagPattern));
}

} // namespace

void PaintRecordBars(QPainter& painter, const std::vector<StateRun>& runs,
                     const std::function<QRect(const StateRun&)>& rectOf)
{
    std::vector<StateBar> stateBars;
    for (const StateRun& run : runs) {
        const QRect rect = rectOf(run);
        // Runs whose rect has no width are not painted at all.
        if (rect.width() <= 0)
            continue;
        if (run.state == kNoData)
            PaintNoData(painter, rect);
        else if (run.state & kSeenLamps)
            PaintLampStripes(painter, run.state, rect);
        else
            stateBars.push_back({rect, run.state});
    }
    PaintStateBars(painter, stateBars);
}

void PaintRecordSwatch(QPainter& painter, std::uint8_t state, const QRect& rect)
{
    // Draws a legend swatch: one run of the given state painted over the whole rect.
    PaintRecordBars(painter, {StateRun{.state = state}}, [&rect](const StateRun&) { return rect; });
}

QColor DeviationMarkColour()
{
    return Qt::magenta;
}
