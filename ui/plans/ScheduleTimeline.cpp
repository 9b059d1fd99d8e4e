/*
 * Draws one day's schedule as coloured bands along a horizontal line, with an hour scale beneath
 * it. The line spans the widget's width minus the margins, from 0 up to kSecondsPerDay. SetBands
 * replaces the band list and schedules a repaint. Painting, hit testing and tooltips all get each
 * band's rectangle from BandRect, which maps times through XOf, so what the pointer finds is
 * exactly what was drawn. Each band's label is picked by what fits inside the band. A band carried
 * over from the previous day gets a hatched overlay and an extra tooltip line.
 */
#include "plans/ScheduleTimeline.h"

// Qt
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The margin surrounds the line on every side, so the minimum and preferred height is 2 * 12 + 64
// + 26 = 114 pixels.
constexpr int kMargin = 12;
constexpr int kLineHeight = 64;
constexpr int kScaleHeight = 26;

// Programs take colours in turn; the special modes have colours of their own.
QColor BandColour(const TimeSlot& slot)
{
    // Programs cycle through these eight colours by program modulo eight, so program index 8
    // reuses the colour of program index 0.
    static const QColor programs[] = {
        QColor(0x6f, 0xa8, 0xdc), QColor(0x93, 0xc4, 0x7d), QColor(0xb4, 0xa7, 0xd6),
        QColor(0x76, 0xc7, 0xc0), QColor(0xf6, 0xb2, 0x6b), QColor(0xd5, 0xa6, 0xbd),
        QColor(0xa4, 0xc2, 0xf4), QColor(0xc9, 0xda, 0x8f),
    };
    // The special modes return their own colour before the program cycle is reached.
    switch (slot.kind()) {
    case SlotMode::YellowFlashing:
        return QColor(0xff, 0xd9, 0x2e);
    case SlotMode::SignalsOff:
        return QColor(0xa0, 0xa0, 0xa0);
    case SlotMode::AllRed:
        return QColor(0xe0, 0x4b, 0x3f);
    case SlotMode::Program:
        break;
    }
    return programs[slot.program % std::size(programs)];
}

QString TimeText(std::uint32_t seconds)
{
    return QString::fromStdString(TimeOfDayText(seconds));
}

} // namespace

// Programs are numbered from 1 for the user, so a stored program 2 reads "Программа 3". Other
// modes take the library's SlotText.
QString SlotRunText(const TimeSlot& slot)
{
    if (slot.kind() == SlotMode::Program)
        return QStringLiteral("Программа %1").arg(slot.program + 1);
    return QString::fromStdString(SlotText(slot));
}

ScheduleTimeline::ScheduleTimeline(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScheduleTimeline"));
    setMouseTracking(true);
    // Matches the height of sizeHint, so the line and the scale below it are never clipped
    // vertically.
    setMinimumHeight(kLineHeight + kScaleHeight + 2 * kMargin);
}

void ScheduleTimeline::SetBands(std::vector<ScheduleBand> bands)
{
    m_bands = std::move(bands);
    update();
}

QSize ScheduleTimeline::sizeHint() const
{
    return {720, kLineHeight + kScaleHeight + 2 * kMargin};
}

QRect ScheduleTimeline::LineRect() const
{
    // The drawing line is kLineHeight tall and inset by kMargin, and the hour scale uses the space
    // between it and the bottom margin.
    return {kMargin, kMargin, width() - 2 * kMargin, kLineHeight};
}

int ScheduleTimeline::XOf(std::uint32_t second) const
{
    const QRect line = LineRect();
    // The width is widened to 64 bits before the multiply, because the width times the seconds of
    // a day can pass the int range for wide widgets. For a 696-pixel line, half of kSecondsPerDay
    // lands at left + 348. The end of the day lands one pixel past right().
    return line.left()
           + static_cast<int>(static_cast<qint64>(line.width()) * second / layout::kSecondsPerDay);
}

QRect ScheduleTimeline::BandRect(int i) const
{
    const auto& band = m_bands.at(i);
    const QRect line = LineRect();
    // The right edge is one pixel left of where the band's end maps, so a band ending where the
    // next begins does not share a column with it. A band whose from and to map to the same pixel
    // gets an empty rectangle that contains no point. at() throws on a bad index.
    return QRect(QPoint(XOf(band.from), line.top()), QPoint(XOf(band.to) - 1, line.bottom()));
}

QString ScheduleTimeline::BandHint(int i) const
{
    const auto& band = m_bands.at(i);
    // The three QString arguments fill %1 to %3 in one call; %4 and %5 then take the slot index
    // and day plan, shown 1-based.
    QString hint = QStringLiteral("%1\n%2 – %3\nСлот %4 суточного плана %5")
                       .arg(SlotRunText(band.slot), TimeText(band.from), TimeText(band.to))
                       .arg(band.slot.index + 1)
                       .arg(band.dayPlan + 1);
    // slot.start is where the slot itself began the day before, which differs from band.from, the
    // start of this day.
    if (band.fromPreviousDay)
        hint += QStringLiteral("\nПродолжается с предыдущего дня (начало слота в %1)")
                    .arg(TimeText(band.slot.start));
    return hint;
}

int ScheduleTimeline::BandAt(QPoint point) const
{
    // Returns the first band whose rectangle holds the point, scanning in stored order.
    for (int i = 0; i < static_cast<int>(m_bands.size()); ++i)
        if (BandRect(i).contains(point))
            return i;
    return -1;
}

// Only tooltip events are taken over, so the text can follow the band under the pointer. Returning
// true keeps QWidget from showing a static tooltip of its own.
bool ScheduleTimeline::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int i = BandAt(help->pos());
    // Over no band the tip is hidden, so a tip from the band just left does not linger.
    if (i < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), BandHint(i), this, BandRect(i));
    return true;
}

void ScheduleTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect line = LineRect();
    painter.fillRect(line, palette().base());
    painter.setPen(palette().mid().color());
    // The frame is shrunk by one pixel, because a one-pixel pen draws the rectangle's right and
    // bottom edges just outside it.
    painter.drawRect(line.adjusted(0, 0, -1, -1));

    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i < static_cast<int>(m_bands.size()); ++i) {
        const auto& band = m_bands[i];
        const QRect rect = BandRect(i);
        painter.fillRect(rect, BandColour(band.slot));
        if (band.fromPreviousDay)
            painter.fillRect(rect, QBrush(QColor(255, 255, 255, 110), Qt::BDiagPattern));
        painter.setPen(QColor(40, 40, 40));
        // A dark stroke at each band's left edge separates neighbouring bands of the same colour.
        painter.drawLine(rect.topLeft(), rect.bottomLeft());

        // The longest label that fits: what runs and its times, what runs, or nothing.
        const QRect inner = rect.adjusted(3, 3, -3, -3);
        // The short form for a program is its bare 1-based number.
        const QString what = band.slot.kind() == SlotMode::Program
                                 ? QString::number(band.slot.program + 1)
                                 : QString::fromStdString(SlotText(band.slot));
        const QString times =
            TimeText(band.from).left(5) + QStringLiteral("–") + TimeText(band.to).left(5);
        QStringList lines;
        if (metrics.horizontalAdvance(SlotRunText(band.slot)) <= inner.width())
            lines << SlotRunText(band.slot);
        else if (metrics.horizontalAdvance(what) <= inner.width())
            lines << what;
        // Times are added only under a name that fit, so a band never shows its times alone.
        if (!lines.isEmpty() && metrics.horizontalAdvance(times) <= inner.width())
            lines << times;
        painter.drawText(inner, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
    }

    // Hour scale below the line.
    painter.setPen(palette().text().color());
    // Hours 0 to 24 give 25 ticks, long every 6 hours and labelled every 2. Hour 24 maps one pixel
    // past the line and is clamped back onto its right edge.
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = std::min(XOf(static_cast<std::uint32_t>(hour) * 3600), line.right());
        const int tick = hour % 6 == 0 ? 8 : 4;
        painter.drawLine(x, line.bottom() + 1, x, line.bottom() + tick);
        if (hour % 2 != 0)
            continue;
        const QString label = QString::number(hour);
        const int w = metrics.horizontalAdvance(label);
        // The label box is twice the text width and starts one text width left of the tick, so the
        // number is centred on the tick.
        painter.drawText(QRect(x - w, line.bottom() + 9, 2 * w, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
}
