/*
 * Draws one signal head per direction side by side, each in a column m_headWidth pixels wide.
 * ShowHeads stores the readings and widens the columns to fit the widest caption, and paintEvent
 * lays the columns out left to right, calling PaintHead for each. A head's lamps come from the
 * slots of its direction type, and its lit set comes through litLamps, which gives none while the
 * view is stale, so a stale head has every lamp dark. Stale also greys the caption and housing,
 * and hides the seconds and the red frame.
 */
#include "controller/SignalHeadsView.h"

// lib
#include "model/DirectionTypes.h"
#include "params/DirectionSlots.h"

// Qt
#include <QPainter>
#include <QPainterPath>

using namespace heads;

namespace {

// The column width never drops below this, even when every caption is narrower.
constexpr int kNarrowestHead = 34;
constexpr int kCaptionPixels = 11;
constexpr int kLamp = 14;
constexpr int kLampGap = 2;
constexpr int kLabelHeight = 26;
constexpr int kSecondsHeight = 14;
// 26 for the caption, 48 for three lamps with their gaps, 2 for the closing gap and 14 for the
// seconds, 90 pixels in all; two-lamp and one-lamp heads leave room below their housing.
constexpr int kHeadHeight = kLabelHeight + 3 * (kLamp + kLampGap) + kLampGap + kSecondsHeight;

// The lamps of a head from top to bottom, each with its colour.
struct Lamp {
    HeadLamp lamp;
    QColor colour;
};
// Listed top to bottom; PaintHead stacks them in this order and tests each `lamp` bit against the
// lit set.
const Lamp kVehicleLamps[] = {{kRedLit, QColor(255, 0, 0)},
                              {kYellowLit, QColor(255, 255, 0)},
                              {kGreenLit, QColor(0, 128, 0)}};
const Lamp kPedestrianLamps[] = {{kRedLit, QColor(255, 0, 0)}, {kGreenLit, QColor(0, 128, 0)}};
const Lamp kArrowLamps[] = {{kGreenLit, QColor(0, 128, 0)}};

// The arrow test comes first, so a type whose slots have both an arrow and a waiting indicator
// gets the single green lamp; a type with neither is drawn as a vehicle head.
std::vector<Lamp> LampsOfType(std::uint8_t type)
{
    const DirectionSlots& typeSlots = SlotsOfType(type);
    if (typeSlots.arrow)
        return {std::begin(kArrowLamps), std::end(kArrowLamps)};
    if (typeSlots.waitingIndicator)
        return {std::begin(kPedestrianLamps), std::end(kPedestrianLamps)};
    return {std::begin(kVehicleLamps), std::end(kVehicleLamps)};
}

// An arrow on a lit arrow lamp, pointing the way its direction goes.
void PaintArrowMark(QPainter& painter, const QRectF& lamp, std::uint8_t type)
{
    using namespace direction_type;
    const QPointF c = lamp.center();
    // For a 14-pixel lamp r is 4.2, so the stroke spans 8.4 pixels inside the lamp.
    const qreal r = lamp.width() * 0.3;
    QPainterPath path;
    // kTramStraight points up and kTramLeft points left; every other type reaching here points
    // right.
    if (type == kTramStraight) {
        path.moveTo(c.x(), c.y() + r);
        path.lineTo(c.x(), c.y() - r);
        path.moveTo(c.x() - r / 2, c.y() - r / 2);
        path.lineTo(c.x(), c.y() - r);
        path.lineTo(c.x() + r / 2, c.y() - r / 2);
    } else {
        const qreal way = type == kTramLeft ? -1 : 1;
        path.moveTo(c.x() - way * r, c.y());
        path.lineTo(c.x() + way * r, c.y());
        path.moveTo(c.x() + way * r / 2, c.y() - r / 2);
        path.lineTo(c.x() + way * r, c.y());
        path.lineTo(c.x() + way * r / 2, c.y() + r / 2);
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

SignalHeadsView::SignalHeadsView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QFont SignalHeadsView::CaptionFont() const
{
    QFont captionFont = font();
    captionFont.setPixelSize(kCaptionPixels);
    return captionFont;
}

QString SignalHeadsView::Caption(int direction) const
{
    const HeadReading& reading = m_heads.at(static_cast<std::size_t>(direction)).reading;
    return QString::number(direction + 1) + QLatin1Char('\n')
           + QString::fromStdString(DirectionTypeText(reading.type))
           + (reading.disagrees ? QStringLiteral("!") : QString());
}

void SignalHeadsView::ShowHeads(std::vector<Head> heads)
{
    // A new count changes sizeHint even when the width stays the same, so it needs updateGeometry
    // too.
    const bool counted = heads.size() != m_heads.size();
    m_heads = std::move(heads);
    // Every head as wide as the widest caption, so that each type is read whole.
    const QFontMetrics metrics(CaptionFont());
    int headWidth = kNarrowestHead;
    for (int d = 0; d < static_cast<int>(m_heads.size()); ++d)
        headWidth = std::max(
            headWidth, metrics.boundingRect(QRect(), Qt::AlignCenter, Caption(d)).width() + 6);
    if (headWidth != m_headWidth || counted) {
        m_headWidth = headWidth;
        updateGeometry();
    }
    update();
}

void SignalHeadsView::setStale(bool stale)
{
    if (m_stale == stale)
        return;
    m_stale = stale;
    update();
}

std::uint8_t SignalHeadsView::litLamps(int direction) const
{
    if (m_stale || direction < 0 || static_cast<std::size_t>(direction) >= m_heads.size())
        return 0;
    return m_heads[static_cast<std::size_t>(direction)].reading.lamps;
}

QSize SignalHeadsView::sizeHint() const
{
    return {static_cast<int>(m_heads.size()) * m_headWidth + 2, kHeadHeight + 2};
}

void SignalHeadsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < static_cast<int>(m_heads.size()); ++i)
        PaintHead(painter, i, QRect(1 + i * m_headWidth, 1, m_headWidth - 2, kHeadHeight));
}

void SignalHeadsView::PaintHead(QPainter& painter, int index, const QRect& box) const
{
    const Head& head = m_heads[static_cast<std::size_t>(index)];
    const QColor text = m_stale ? palette().color(QPalette::Disabled, QPalette::WindowText)
                                : palette().color(QPalette::Active, QPalette::WindowText);
    painter.setFont(CaptionFont());
    painter.setPen(text);
    painter.drawText(QRect(box.left(), box.top(), box.width(), kLabelHeight), Qt::AlignCenter,
                     Caption(index));

    const auto lamps = LampsOfType(head.reading.type);
    const int housingHeight = static_cast<int>(lamps.size()) * (kLamp + kLampGap) + kLampGap;
    // The housing is one lamp wide plus a gap on each side (18 pixels), centred under the caption;
    // its height follows the lamp count, e.g. 3 × 16 + 2 = 50 for a vehicle head.
    const QRect housing(box.center().x() - (kLamp + 2 * kLampGap) / 2, box.top() + kLabelHeight,
                        kLamp + 2 * kLampGap, housingHeight);
    // The red frame for contradicting outputs is dropped while stale.
    painter.setPen(head.reading.disagrees && !m_stale ? QPen(Qt::red, 2) : QPen(Qt::black, 1));
    painter.setBrush(m_stale ? QColor(128, 128, 128) : QColor(40, 40, 40));
    painter.drawRoundedRect(housing, 3, 3);
    const std::uint8_t lit = litLamps(index);
    for (std::size_t l = 0; l < lamps.size(); ++l) {
        const QRectF lamp(housing.left() + kLampGap,
                          housing.top() + kLampGap + static_cast<int>(l) * (kLamp + kLampGap),
                          kLamp, kLamp);
        // `lit` is a bit set, and a lamp is on when its own bit is set in it.
        const bool on = (lit & lamps[l].lamp) != 0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? lamps[l].colour : QColor(70, 70, 70));
        painter.drawEllipse(lamp);
        if (on && SlotsOfType(head.reading.type).arrow)
            PaintArrowMark(painter, lamp, head.reading.type);
    }
    // The seconds sit just below the housing, so they rise under shorter housings; nothing is
    // drawn when the seconds are unknown or the view is stale.
    if (head.seconds && !m_stale) {
        painter.setPen(text);
        painter.drawText(QRect(box.left(), housing.bottom() + 1, box.width(), kSecondsHeight),
                         Qt::AlignCenter, QString::number(*head.seconds) + QStringLiteral(" с"));
    }
}
