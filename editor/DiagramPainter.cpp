/*
 * Paints a laid-out phase diagram with plain fills instead of widget styles: the corner, the
 * labelled rows, the bevelled phase columns and the coloured bars, each skipped unless it meets
 * the exposed rectangle. PaintDiagram saves and restores the painter, so the fonts, pens and
 * clipping it sets stay inside the call. RenderDiagram draws the whole diagram into an image on
 * the client area's colour. Bar texts go through a per-paint QStaticText cache keyed by the text.
 */
#include "editor/DiagramPainter.h"

// lib
#include "editor/Takts.h"

// Qt
#include <QFont>
#include <QPainter>
#include <QStaticText>

// Std
#include <unordered_map>

namespace {

const QColor kPanelFace{240, 240, 240};
const QColor kCurrentPhase{128, 128, 128};
const QColor kBevelShadow{160, 160, 160};
const QColor kGreen{0, 128, 0};
const QColor kRed{255, 0, 0};
const QColor kYellow{255, 255, 0};

QRect ToQRect(const DiagramRect& rect)
{
    // DiagramRect carries left, top, width and height, which map directly onto QRect's (x, y,
    // width, height) constructor.
    return {rect.left, rect.top, rect.width, rect.height};
}

// A filled area with a one-pixel black outline.
void FillOutlined(QPainter& painter, const QRect& rect, const QColor& colour)
{
    // Black over the whole area, then the colour inset one pixel on each side: a 10×6 rectangle
    // gets an 8×4 coloured interior.
    painter.fillRect(rect, Qt::black);
    painter.fillRect(rect.adjusted(1, 1, -1, -1), colour);
}

// Two bevels: the outer one lowered, the inner one raised.
void PaintBevelledPanel(QPainter& painter, const QRect& rect, const QColor& face)
{
    painter.fillRect(rect, face);
    // A one-pixel frame with the top and left edges in one colour and the bottom and right edges
    // in the other; QRect's bottom() and right() are the last row and column inside the rectangle.
    const auto frame = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    frame(rect, kBevelShadow, Qt::white);
    // The inner frame, one pixel inside the outer one, swaps the colours, so a raised panel sits
    // inside a lowered rim.
    frame(rect.adjusted(1, 1, -1, -1), Qt::white, kBevelShadow);
}

void PaintBar(QPainter& painter, const DiagramBar& bar)
{
    const QRect rect = ToQRect(bar.rect);
    // For split states the upper half rounds down and the lower half takes the rest: height 15
    // gives 7 and 8. upper.bottom() + 1 is the first row below the upper half.
    const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
    const QRect lower(rect.left(), upper.bottom() + 1, rect.width(), rect.height() - upper.height());
    switch (bar.state) {
    case kStateGreen: FillOutlined(painter, rect, kGreen); break;
    case kStateRed: FillOutlined(painter, rect, kRed); break;
    case kStateYellow: FillOutlined(painter, rect, kYellow); break;
    case kStateFlashingGreen:
        FillOutlined(painter, upper, kGreen);
        FillOutlined(painter, lower, Qt::white);
        break;
    case kStateRedYellow:
        FillOutlined(painter, upper, kRed);
        FillOutlined(painter, lower, kYellow);
        break;
    default: FillOutlined(painter, rect, Qt::white); break; // a state the takts never produce
    }
}

QFont LabelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16); // 12 points on a 96-dpi screen
    font.setBold(true);
    return font;
}

QFont BarTextFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// The template texts repeat over the whole diagram: each is laid out once per paint.
class BarTexts {
public:
    explicit BarTexts(QPainter& painter)
        : m_painter(painter)
    {
    }

    void Paint(const DiagramBar& bar)
    {
        // try_emplace adds an entry only for a text not seen yet; that entry is prepared once with
        // the painter's current transform and font, and later bars with the same text reuse it.
        auto [it, inserted] = m_texts.try_emplace(bar.text);
        if (inserted) {
            it->second.setText(QString::fromStdString(bar.text));
            it->second.setTextFormat(Qt::PlainText);
            it->second.prepare(m_painter.transform(), m_painter.font());
        }
        const QSizeF size = it->second.size();
        // The text is centred in the full bar rectangle, not its visible part: a 40×20 bar at
        // (100, 50) with 24×12 text is drawn at (108, 54).
        const QPointF origin(bar.rect.left + (bar.rect.width - size.width()) / 2.0,
                             bar.rect.top + (bar.rect.height - size.height()) / 2.0);
        m_painter.drawStaticText(origin, it->second);
    }

private:
    QPainter& m_painter;
    std::unordered_map<std::string, QStaticText> m_texts;
};

bool Meets(const DiagramRect& rect, const QRect& exposed)
{
    // An empty exposed rectangle means everything is painted.
    return exposed.isEmpty() || ToQRect(rect).intersects(exposed);
}

} // namespace

void PaintDiagram(QPainter& painter, const DiagramLayout& layout, const QRect& exposed)
{
    painter.save();
    // Antialiasing is off, so the one-pixel outlines and bevels land on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (Meets(layout.corner(), exposed))
        painter.fillRect(ToQRect(layout.corner()), kPanelFace);
    painter.setFont(LabelFont());
    painter.setPen(Qt::black);
    for (const auto& label : layout.labels()) {
        if (!Meets(label.rect, exposed))
            continue;
        const QRect rect = ToQRect(label.rect);
        FillOutlined(painter, rect, kPanelFace);
        // The caption is inset 4 pixels on the left and 2 on the right and is centred vertically.
        painter.drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(label.caption));
    }

    // Columns with an empty rectangle are skipped; the current phase's column gets the darker
    // face.
    for (const auto& column : layout.columns())
        if (!column.rect.empty() && Meets(column.rect, exposed))
            PaintBevelledPanel(painter, ToQRect(column.rect), column.current ? kCurrentPhase : kPanelFace);

    painter.setFont(BarTextFont());
    painter.setPen(Qt::white);
    // The cache lives for this one paint, so its texts are prepared against this painter's
    // transform and the bar font set just above.
    BarTexts texts(painter);
    for (const auto& bar : layout.bars()) {
        // A bar with an empty visible rectangle is out of view and is skipped.
        if (bar.visible.empty() || !Meets(bar.visible, exposed))
            continue;
        // A partly visible bar is painted whole under a clip to its visible part; a bar with text
        // is clipped at least to its own rectangle, so a long text stays inside the bar.
        const bool clipped = bar.visible != bar.rect;
        if (clipped)
            painter.setClipRect(ToQRect(bar.visible));
        PaintBar(painter, bar);
        if (!bar.text.empty()) {
            if (!clipped)
                painter.setClipRect(ToQRect(bar.rect));
            texts.Paint(bar);
        }
        // Clipping is switched off only when it was set, so the next bar starts unclipped.
        if (clipped || !bar.text.empty())
            painter.setClipping(false);
    }
    painter.restore();
}

QImage RenderDiagram(const DiagramLayout& layout)
{
    QImage image(layout.width(), layout.height(), QImage::Format_RGB32);
    // The image starts in the client area's colour because PaintDiagram leaves the background
    // alone; the default exposed rectangle is empty, so every element is painted.
    image.fill(kClientAreaColour);
    QPainter painter(&image);
    PaintDiagram(painter, layout);
    return image;
}
