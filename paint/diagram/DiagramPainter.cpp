#include "diagram/DiagramPainter.h"

// lib
#include "editor/Takts.h"

// Qt
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRegion>

// Std
#include <array>
#include <unordered_map>
#include <vector>

namespace {

const QColor kPanelFace{240, 240, 240};
const QColor kCurrentPhase{128, 128, 128};
const QColor kBevelShadow{160, 160, 160};
const QColor kGreen{0, 128, 0};
const QColor kRed{255, 0, 0};
const QColor kYellow{255, 255, 0};
// Unsafe seconds: a red tint, hatched and edged so that the band still shows over a red bar,
// light enough to leave the colours of the bars under it legible.
const QColor kMarkTint{255, 0, 0, 80};
const QColor kMarkEdge{176, 0, 0};
constexpr int kMarkEdgeWidth = 2;

QRect ToQRect(const DiagramRect& rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

bool Meets(const DiagramRect& rect, const QRect& exposed)
{
    return exposed.isEmpty() || ToQRect(rect).intersects(exposed);
}

// The rectangles of the picture sorted by colour, each colour a layer painted over the ones
// before it. A large program has thousands of rectangles: one call per colour instead of one
// per rectangle.
class Layers {
public:
    enum Layer {
        kLabelOutline,
        kFace,
        kCurrentFace,
        kBevelDark,
        kBevelLight,
        kBarOutline,
        kBarGreen,
        kBarRed,
        kBarYellow,
        kBarWhite,
        kCount,
    };

    void Add(Layer layer, const QRect& rect)
    {
        if (!rect.isEmpty())
            m_rects[layer].push_back(rect);
    }

    void PaintAndClear(QPainter& painter)
    {
        static const std::array<QColor, kCount> colours = {
            QColor(Qt::black), kPanelFace, kCurrentPhase, kBevelShadow, QColor(Qt::white),
            QColor(Qt::black), kGreen,     kRed,          kYellow,      QColor(Qt::white),
        };
        painter.setPen(Qt::NoPen);
        for (int layer = 0; layer < kCount; ++layer) {
            painter.setBrush(colours[layer]);
            painter.drawRects(m_rects[layer].data(), static_cast<int>(m_rects[layer].size()));
            m_rects[layer].clear();
        }
    }

private:
    std::array<std::vector<QRect>, kCount> m_rects;
};

// A panel's face where its rows leave it free: above, between and below the rows, and right
// of each row's last bar. `rowEnds` holds where each row's bars end.
void AddFaceAroundRows(Layers& layers, Layers::Layer face, const QRect& panel,
                       const std::vector<int>& rowEnds)
{
    int y = panel.top();
    for (std::size_t d = 0; d < rowEnds.size(); ++d) {
        const int rowTop =
            panel.top() + diagram::kRowTop + diagram::kRowPitch * static_cast<int>(d);
        layers.Add(face, QRect(panel.left(), y, panel.width(), rowTop - y));
        layers.Add(face,
                   QRect(rowEnds[d], rowTop, panel.right() + 1 - rowEnds[d], diagram::kBarHeight));
        y = rowTop + diagram::kBarHeight;
    }
    layers.Add(face, QRect(panel.left(), y, panel.width(), panel.bottom() + 1 - y));
}

// Two bevels: the outer one lowered, the inner one raised.
void AddBevels(Layers& layers, const QRect& panel)
{
    const auto frame = [&layers](const QRect& r, Layers::Layer topLeft, Layers::Layer bottomRight) {
        layers.Add(topLeft, QRect(r.left(), r.top(), r.width(), 1));
        layers.Add(topLeft, QRect(r.left(), r.top(), 1, r.height()));
        layers.Add(bottomRight, QRect(r.left(), r.bottom(), r.width(), 1));
        layers.Add(bottomRight, QRect(r.right(), r.top(), 1, r.height()));
    };
    frame(panel, Layers::kBevelDark, Layers::kBevelLight);
    frame(panel.adjusted(1, 1, -1, -1), Layers::kBevelLight, Layers::kBevelDark);
}

// The filled areas of a bar over the black band of its row, which leaves each area a
// one-pixel outline; the two-colour states fill an upper and a lower half.
void AddBar(Layers& layers, const DiagramBar& bar)
{
    const QRect rect = ToQRect(bar.rect);
    const QRect visible = ToQRect(bar.visible);
    const QRect whole = rect.adjusted(1, 1, -1, -1);
    const QRect upper(whole.left(), whole.top(), whole.width(), rect.height() / 2 - 2);
    const QRect lower(whole.left(), upper.bottom() + 3, whole.width(),
                      whole.bottom() - upper.bottom() - 2);
    const auto add = [&](Layers::Layer layer, const QRect& area) {
        layers.Add(layer, area & visible);
    };
    switch (bar.state) {
    case kStateGreen:
        add(Layers::kBarGreen, whole);
        break;
    case kStateRed:
        add(Layers::kBarRed, whole);
        break;
    case kStateYellow:
        add(Layers::kBarYellow, whole);
        break;
    case kStateFlashingGreen:
        add(Layers::kBarGreen, upper);
        add(Layers::kBarWhite, lower);
        break;
    case kStateRedYellow:
        add(Layers::kBarRed, upper);
        add(Layers::kBarYellow, lower);
        break;
    default:
        add(Layers::kBarWhite, whole);
        break; // a state the takts never produce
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

// The template texts: white, centred in their bars, cut off at a bar's visible edges. The few
// distinct texts are shaped once per paint, and the glyphs of all uncut texts of a column go
// out in one run: a large program writes on a thousand bars.
class BarTexts {
public:
    explicit BarTexts(QPainter& painter)
        : m_painter(painter),
          m_font(QRawFont::fromFont(BarTextFont()))
    {
    }

    // Writes on the listed bars and empties the list.
    void PaintAndClear(std::vector<const DiagramBar*>& bars)
    {
        if (bars.empty())
            return;
        m_painter.setPen(Qt::white);
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (const auto* bar : bars) {
            const Shape& shape = ShapeOf(bar->text);
            const QRect rect = ToQRect(bar->rect);
            const QPointF origin(rect.left() + (rect.width() - shape.size.width()) / 2.0,
                                 rect.top() + (rect.height() - shape.size.height()) / 2.0);
            const bool cut = bar->visible != bar->rect || shape.size.width() > rect.width()
                             || shape.size.height() > rect.height();
            if (cut) {
                m_painter.setClipRect(ToQRect(bar->visible));
                m_painter.drawGlyphRun(origin, Run(shape.indexes, shape.positions));
                m_painter.setClipping(false);
                continue;
            }
            indexes += shape.indexes;
            for (const QPointF& position : shape.positions)
                positions.push_back(origin + position);
        }
        if (!indexes.isEmpty())
            m_painter.drawGlyphRun(QPointF(0, 0), Run(indexes, positions));
        bars.clear();
    }

private:
    struct Shape {
        QList<quint32> indexes;
        QList<QPointF> positions; // from the top left corner of the text
        QSizeF size;
    };

    const Shape& ShapeOf(const std::string& text)
    {
        auto [it, inserted] = m_shapes.try_emplace(text);
        if (inserted) {
            Shape& shape = it->second;
            shape.indexes = m_font.glyphIndexesForString(QString::fromStdString(text));
            qreal x = 0.0;
            for (const QPointF& advance : m_font.advancesForGlyphIndexes(shape.indexes)) {
                shape.positions.push_back(QPointF(x, m_font.ascent()));
                x += advance.x();
            }
            shape.size = QSizeF(x, m_font.ascent() + m_font.descent());
        }
        return it->second;
    }

    QGlyphRun Run(const QList<quint32>& indexes, const QList<QPointF>& positions) const
    {
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        return run;
    }

    QPainter& m_painter;
    QRawFont m_font;
    std::unordered_map<std::string, Shape> m_shapes;
};

void AddCorner(Layers& layers, const DiagramLayout& layout, const QRect& exposed)
{
    if (Meets(layout.corner(), exposed)) {
        const std::vector<int> rowEnds(layout.labels().size(), layout.corner().right());
        AddFaceAroundRows(layers, Layers::kFace, ToQRect(layout.corner()), rowEnds);
    }
    for (const auto& label : layout.labels()) {
        if (!Meets(label.rect, exposed))
            continue;
        const QRect rect = ToQRect(label.rect);
        layers.Add(Layers::kLabelOutline, rect);
        layers.Add(Layers::kFace, rect.adjusted(1, 1, -1, -1));
    }
}

void PaintLabelTexts(QPainter& painter, const DiagramLayout& layout, const QRect& exposed)
{
    painter.setFont(LabelFont());
    painter.setPen(Qt::black);
    for (const auto& label : layout.labels())
        if (Meets(label.rect, exposed))
            painter.drawText(ToQRect(label.rect).adjusted(4, 0, -2, 0),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdString(label.caption));
}

// Adds one column and its bars, which follow each other in the layout's bars from `next` on;
// returns the index of the next column's first bar and lists the bars to write on.
std::size_t AddColumn(Layers& layers, const DiagramLayout& layout, const DiagramColumn& column,
                      std::size_t next, const QRect& exposed, std::vector<const DiagramBar*>& texts)
{
    const auto& bars = layout.bars();
    const std::size_t first = next;
    std::vector<int> rowEnds(layout.directionCount(), column.rect.left);
    for (; next < bars.size() && bars[next].phase == column.phase; ++next)
        if (!bars[next].visible.empty())
            rowEnds[bars[next].direction] =
                std::max(rowEnds[bars[next].direction], bars[next].visible.right());
    if (column.rect.empty() || !Meets(column.rect, exposed))
        return next;

    const QRect panel = ToQRect(column.rect);
    AddFaceAroundRows(layers, column.current ? Layers::kCurrentFace : Layers::kFace, panel,
                      rowEnds);
    AddBevels(layers, panel);
    // The bars of a row follow each other without gaps: one black band under them is every
    // outline, as few long fills are cheaper than many short ones.
    for (std::size_t d = 0; d < rowEnds.size(); ++d) {
        const int top = panel.top() + diagram::kRowTop + diagram::kRowPitch * static_cast<int>(d);
        layers.Add(Layers::kBarOutline,
                   QRect(panel.left(), top, rowEnds[d] - panel.left(), diagram::kBarHeight));
    }
    for (std::size_t b = first; b < next; ++b) {
        const auto& bar = bars[b];
        if (bar.visible.empty() || !Meets(bar.visible, exposed))
            continue;
        AddBar(layers, bar);
        if (!bar.text.empty())
            texts.push_back(&bar);
    }
    return next;
}

void PaintMarkBands(QPainter& painter, const DiagramLayout& layout, const QRect& exposed)
{
    for (const DiagramRect& band : layout.markBands()) {
        if (!Meets(band, exposed))
            continue;
        const QRect rect = ToQRect(band);
        painter.fillRect(rect, kMarkTint);
        painter.fillRect(rect, QBrush(kMarkEdge, Qt::BDiagPattern));
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), kMarkEdgeWidth), kMarkEdge);
        painter.fillRect(
            QRect(rect.left(), rect.bottom() + 1 - kMarkEdgeWidth, rect.width(), kMarkEdgeWidth),
            kMarkEdge);
    }
}

} // namespace

void PaintDiagram(QPainter& painter, const DiagramLayout& layout, const QRect& exposed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    Layers layers;
    AddCorner(layers, layout, exposed);
    layers.PaintAndClear(painter);
    PaintLabelTexts(painter, layout, exposed);
    // Column by column, so that the pixels of one column are still in the cache while its
    // layers and texts are painted over each other.
    BarTexts barTexts(painter);
    std::vector<const DiagramBar*> texts;
    std::size_t next = 0;
    for (const auto& column : layout.columns()) {
        next = AddColumn(layers, layout, column, next, exposed, texts);
        layers.PaintAndClear(painter);
        barTexts.PaintAndClear(texts);
    }
    PaintMarkBands(painter, layout, exposed);
    painter.restore();
}

void PaintClientBackground(QPainter& painter, const DiagramLayout& layout, const QRect& area)
{
    QRegion background(area);
    background -= ToQRect(layout.corner());
    for (const auto& column : layout.columns())
        background -= ToQRect(column.rect);
    for (const QRect& rect : background)
        painter.fillRect(rect, kClientAreaColour);
}

QImage RenderDiagram(const DiagramLayout& layout)
{
    QImage image(layout.width(), layout.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintClientBackground(painter, layout, image.rect());
    PaintDiagram(painter, layout);
    return image;
}

void PaintStateBars(QPainter& painter, const std::vector<StateBar>& bars)
{
    Layers layers;
    for (const StateBar& bar : bars) {
        const DiagramRect rect{bar.rect.left(), bar.rect.top(), bar.rect.width(),
                               bar.rect.height()};
        layers.Add(Layers::kBarOutline, bar.rect);
        DiagramBar diagramBar;
        diagramBar.rect = rect;
        diagramBar.visible = rect;
        diagramBar.state = bar.state;
        AddBar(layers, diagramBar);
    }
    layers.PaintAndClear(painter);
}
