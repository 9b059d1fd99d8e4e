/*
 * Lays a ReportDocument out on a paged device in two passes. PageLayout walks the blocks top to
 * bottom, measures each with the device's font metrics, decides the page breaks and records, for
 * each page, paint closures with their positions already fixed; nothing is painted during layout.
 * PaintReport then begins a painter, and for each page draws the header and footer, which need the
 * final page count, before running that page's closures. Diagrams are scaled to the paper, cut
 * across into page-wide slices by DiagramSlices and down at row boundaries, and each piece is
 * painted through PaintDiagramPart, with a seconds scale under each slice.
 */
#include "report/ReportPages.h"

// lib
#include "diagram/DiagramPainter.h"

// Qt
#include <QDate>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

// Std
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

using PaintStep = std::function<void(QPainter&)>;
using Page = std::vector<PaintStep>;

// Every font of the sheet is built from this family through Font.
const QString kFontFamily = QStringLiteral("DejaVu Sans");
constexpr double kMillimetresPerInch = 25.4;
// A diagram pixel on paper: at most this large (a short cycle is not blown up), and never
// smaller than the least size at which the bar hints and labels stay readable; a wider program
// is split across pages.
constexpr double kLargestDiagramPixelMm = 0.3;
// Together with the largest size, this bounds the clamp on the diagram's pixel size in
// Add(ReportDiagram).
constexpr double kSmallestDiagramPixelMm = 0.12;
// A diagram takes at most this many page widths: a program of hour-long phases (its times come
// from a file or a controller) is drawn smaller instead, and its seconds scale still reads.
constexpr int kMostDiagramSlices = 4;
// The seconds scale under each part of a diagram: its height, the least room between two
// ticks and between two numbers.
constexpr double kSecondsScaleMm = 7;
// Both gaps feed the step choice in PaintSecondsScale: ticks need at least the first, numbers at
// least their width plus the second.
constexpr double kLeastTickGapMm = 0.8;
constexpr double kLeastNumberGapMm = 2;
// Steps of the seconds scale, in seconds.
constexpr int kSecondSteps[] = {1,    2,    5,    10,    20,    60,    120,    300,   600,
                                1200, 3600, 7200, 18000, 36000, 72000, 180000, 360000};

// One colour per week plan index; the calendar takes plan % 16 and the legend shows all sixteen.
const QColor kCalendarPalette[16] = {
    {141, 211, 199}, {255, 255, 179}, {190, 186, 218}, {251, 128, 114},
    {128, 177, 211}, {253, 180, 98},  {179, 222, 105}, {252, 205, 229},
    {217, 217, 217}, {188, 128, 189}, {204, 235, 197}, {255, 237, 111},
    {166, 206, 227}, {178, 223, 138}, {251, 154, 153}, {202, 178, 214},
};

QFont Font(double points, bool bold = false)
{
    QFont font(kFontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The same font measures headings in LeadHeight, so the heights measured there match those of Add.
QFont HeadingFont(const ReportHeading& heading)
{
    return Font(heading.level == 1 ? 15 : 11.5, true);
}

// Places the blocks on pages top to bottom; the steps of each page are painted afterwards,
// when the page count for "Страница N из M" is known.
class PageLayout {
public:
    // Millimetres are converted with the vertical logical DPI on both axes. The 14 mm top and 10
    // mm bottom margins leave room for the header, which ends at 10 mm, and for the footer; the
    // first page is opened here so Push always has a page to append to.
    explicit PageLayout(QPagedPaintDevice& device)
        : m_device(device),
          m_dotsPerMm(device.logicalDpiY() / kMillimetresPerInch),
          m_width(device.width()),
          m_top(mm(14)),
          m_bottom(device.height() - mm(10))
    {
        NewPage();
    }

    // Moves the pages out, leaving the layout without pages; it is called once, after every block
    // was added.
    [[nodiscard]] std::vector<Page> Take() { return std::move(m_pages); }
    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double mm(double millimetres) const { return millimetres * m_dotsPerMm; }

    // A heading stays on one page with the start of what it heads, `following` high.
    void Add(const ReportHeading& heading, double following = 0.0)
    {
        const QFont font = HeadingFont(heading);
        const double height = TextHeight(font, heading.text, m_width) + mm(2);
        // A heading that wants a new page breaks only when the current page already has content,
        // so no blank page results.
        if (heading.newPage && !m_pageEmpty)
            NewPage();
        // The room checked includes the first part of what follows, so a heading is not left alone
        // at the foot of a page.
        EnsureSpace(height + mm(1) + following);
        // The text box starts 1 mm below the current position; the closure copies the font, box
        // and heading, since it runs after layout.
        const QRectF box(0, m_y + mm(1), m_width, height);
        Push(
            [=](QPainter& p) {
                p.setFont(font);
                p.drawText(box, Qt::TextWordWrap, heading.text);
            },
            height + mm(1));
    }

    void Add(const ReportParagraph& paragraph)
    {
        const QFont font = Font(9);
        const double height = TextHeight(font, paragraph.text, m_width) + mm(1.5);
        // A paragraph too tall for the rest of the page moves as a whole to a new page.
        EnsureSpace(height);
        const QRectF box(0, m_y, m_width, height);
        Push(
            [=](QPainter& p) {
                p.setFont(font);
                p.drawText(box, Qt::TextWordWrap, paragraph.text);
            },
            height);
    }

    void Add(const ReportTable& table)
    {
        const QFont font = Font(table.compact ? 6.5 : 8.5);
        const QFont headerFont = Font(table.compact ? 6.5 : 8.5, true);
        const std::vector<double> widths = ColumnWidths(table);
        const double headerHeight = RowHeight(headerFont, table.header, widths);
        auto addHeader = [&] { AddRow(headerFont, table.header, {}, widths, headerHeight, true); };
        // The table's lead height must fit before its header is placed: the whole table when it
        // fits on a page, otherwise the header and its first rows.
        EnsureSpace(LeadHeight(table));
        addHeader();
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const double height = RowHeight(font, table.rows[r], widths);
            // Rows break one at a time, and each new page repeats the header row.
            if (m_y + height > m_bottom) {
                NewPage();
                addHeader();
            }
            // A row without a fills entry gets an empty vector, so all its cells stay white.
            AddRow(font, table.rows[r],
                   r < table.fills.size() ? table.fills[r] : std::vector<QColor>{}, widths, height,
                   false);
        }
        m_y += mm(3);
    }

    // The height that must fit below a heading: a table that fits on a page whole (it is not
    // split), the header and first rows of a longer one, the first part of anything else.
    [[nodiscard]] double LeadHeight(const ReportBlock& block) const
    {
        // Uses the same fonts as Add(ReportTable). A table within the usable page height returns
        // its whole height, so a heading before it moves with it; a longer one asks for three
        // header heights at most: with a 5-unit header and a 300-unit table on a 250-unit page,
        // 15.
        if (const auto* table = std::get_if<ReportTable>(&block)) {
            const std::vector<double> widths = ColumnWidths(*table);
            const QFont font = Font(table->compact ? 6.5 : 8.5);
            const double header =
                RowHeight(Font(table->compact ? 6.5 : 8.5, true), table->header, widths);
            double total = header;
            for (const QStringList& row : table->rows)
                total += RowHeight(font, row, widths);
            return total <= m_bottom - m_top ? total : std::min(total, header * 3);
        }
        if (const auto* paragraph = std::get_if<ReportParagraph>(&block))
            return TextHeight(Font(9), paragraph->text, m_width) + mm(1.5);
        // A heading that follows a heading asks for its own height plus 25 mm, so both stay with
        // the text below.
        if (const auto* heading = std::get_if<ReportHeading>(&block))
            return TextHeight(HeadingFont(*heading), heading->text, m_width) + mm(25);
        // A calendar asks for 200 mm, a diagram or anything else for 30 mm.
        return mm(std::holds_alternative<ReportCalendar>(block) ? 200 : 30);
    }

    void Add(const ReportDiagram& diagram)
    {
        DiagramState state;
        DiagramLayout layout = DiagramLayout::Build(diagram.block, diagram.program, state);
        // The editor's current phase means nothing on paper.
        layout.MarkCurrentPhase(-1);
        layout.SetMarks(diagram.marks);
        constexpr int labelWidth = diagram::kCornerLeft + diagram::kLabelWidth;
        // The pixel size follows the page width within the clamp. At 10 units per mm with a
        // 1900-unit page the bounds are 1.2 and 3: a 1000-pixel diagram gets 1.9, while a
        // 5000-pixel one is raised to 1.2 and needs several slices.
        const double pixel = std::clamp(m_width / layout.width(), mm(kSmallestDiagramPixelMm),
                                        mm(kLargestDiagramPixelMm));
        const int labelsOnPage = static_cast<int>(std::lround(labelWidth * pixel));
        // At least 1, so the squeeze below never divides by zero.
        const int columnsWidth = std::max(layout.width() - labelWidth, 1);
        // Across, the phase columns take at most kMostDiagramSlices page widths beside their
        // labels: a longer cycle is squeezed across, never down, so its rows stay readable.
        const double across =
            std::min(pixel, kMostDiagramSlices * (m_width - labelsOnPage) / columnsWidth);
        // The picture is cut in page units: the labels at `pixel`, the columns at `across`.
        const auto diagramX = [&](int pageX) {
            return std::min(layout.width(), labelWidth
                                                + static_cast<int>(std::lround(
                                                    std::max(pageX - labelsOnPage, 0) / across)));
        };
        const int pictureWidth = labelsOnPage + static_cast<int>(std::ceil(columnsWidth * across));
        const double scaleHeight = mm(kSecondsScaleMm);
        // The closures of every slice and piece share one copy of the layout, which outlives this
        // call.
        const auto shared = std::make_shared<DiagramLayout>(layout);
        for (const DiagramSlice& slice :
             DiagramSlices(pictureWidth, static_cast<int>(m_width), labelsOnPage)) {
            // The first slice always carries the labels; later ones only when DiagramSlices
            // repeats them.
            const bool labels = slice.left == 0 || slice.withLabels;
            const int fromX = diagramX(std::max(slice.left, labelsOnPage));
            const int toX = diagramX(slice.left + slice.width);
            // A slice after the first that rounds to no columns is skipped.
            if (toX <= fromX && slice.left > 0)
                continue; // a rounding's worth past the last column
            const double columnsLeft = labels ? labelsOnPage : 0.0;
            int top = 0;
            while (top < layout.height()) {
                const double room = m_bottom - m_y;
                int bottom = layout.height();
                // The last part keeps its seconds scale on its page: a row less goes over.
                if ((bottom - top) * pixel + scaleHeight > room) {
                    bottom =
                        RowCut(top, std::min(bottom - 1, top + static_cast<int>(room / pixel)));
                    // If no boundary fits but the rest alone does, it goes on this page whole, and
                    // EnsureSpace moves its scale to the next.
                    if (bottom <= top && (layout.height() - top) * pixel <= room)
                        bottom = layout.height(); // one row: the scale follows on the next page
                }
                // Nothing fits: a new page is opened and the same top is tried again.
                if (bottom <= top) {
                    NewPage();
                    continue;
                }
                const double height = (bottom - top) * pixel;
                // Without labels the label source has zero width and is skipped when painting.
                const QRect labelSource(0, top, labels ? labelWidth : 0, bottom - top);
                const QRectF labelTarget(0, m_y, labelsOnPage, height);
                const QRect source(fromX, top, toX - fromX, bottom - top);
                // The target scales the columns by across and the rows by pixel.
                const QRectF target(columnsLeft, m_y, (toX - fromX) * across, height);
                Push(
                    [shared, labelSource, labelTarget, source, target](QPainter& p) {
                        if (!labelSource.isEmpty())
                            PaintDiagramPart(p, *shared, labelSource, labelTarget);
                        if (!source.isEmpty())
                            PaintDiagramPart(p, *shared, source, target);
                    },
                    height + mm(2));
                top = bottom;
            }
            EnsureSpace(scaleHeight);
            const QRectF area(0, m_y - mm(2), m_width, scaleHeight);
            // The closure calls a member that uses m_device, so this PageLayout must still exist
            // when the pages are painted, as it does in PaintReport.
            Push(
                [=, this](QPainter& p) {
                    PaintSecondsScale(p, *shared, fromX, toX, columnsLeft, across, area);
                },
                scaleHeight);
        }
    }

    void Add(const ReportCalendar& calendar)
    {
        // The calendar fills what is left of the page its heading starts.
        EnsureSpace(LeadHeight(calendar));
        // The calendar takes all that remains of the page.
        const double height = m_bottom - m_y;
        const QRectF area(0, m_y, m_width, height);
        Push([=, this](QPainter& p) { PaintCalendar(p, calendar, area); }, height);
    }

private:
    void NewPage()
    {
        m_pages.emplace_back();
        m_y = m_top;
        m_pageEmpty = true;
    }

    void EnsureSpace(double height)
    {
        // An empty page never breaks, so a block taller than a page stays on it rather than
        // opening blank pages.
        if (!m_pageEmpty && m_y + height > m_bottom)
            NewPage();
    }

    void Push(PaintStep step, double height)
    {
        // back() relies on the page the constructor opened.
        m_pages.back().push_back(std::move(step));
        m_y += height;
        m_pageEmpty = false;
    }

    // The last row boundary of the diagram above `bottom`: a cut between two rows of bars.
    [[nodiscard]] static int RowCut(int top, int bottom)
    {
        const int firstGap = diagram::kTop + diagram::kRowTop + diagram::kBarHeight + 5;
        const int rows = (bottom - firstGap) / diagram::kRowPitch;
        const int cut = firstGap + rows * diagram::kRowPitch;
        return cut > top ? cut : top;
    }

    [[nodiscard]] double TextHeight(const QFont& font, const QString& text, double width) const
    {
        const QFontMetricsF metrics(font, &m_device);
        // Measured with the device's metrics, bounded only by width, so the height counts every
        // wrapped line.
        return metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text).height();
    }

    [[nodiscard]] std::vector<double> ColumnWidths(const ReportTable& table) const
    {
        // Weights are padded with 1 or cut to the header's size, so columns are counted from the
        // header: weights {2, 3} on 1000 units give 400 and 600.
        std::vector<int> weights = table.columnWeights;
        weights.resize(table.header.size(), 1);
        const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
        std::vector<double> widths;
        for (const int weight : weights)
            widths.push_back(m_width * weight / total);
        return widths;
    }

    [[nodiscard]] double RowHeight(const QFont& font, const QStringList& cells,
                                   const std::vector<double>& widths) const
    {
        // A row is at least one line high, as tall as its tallest wrapped cell, plus padding above
        // and below.
        const double pad = mm(0.8);
        double height = QFontMetricsF(font, &m_device).height();
        for (int c = 0; c < cells.size() && c < static_cast<int>(widths.size()); ++c)
            height = std::max(height, TextHeight(font, cells[c], widths[c] - 2 * pad));
        return height + 2 * pad;
    }

    void AddRow(const QFont& font, const QStringList& cells, const std::vector<QColor>& fills,
                const std::vector<double>& widths, double height, bool header)
    {
        const double pad = mm(0.8);
        // The position is taken now, since m_y moves on before the closure runs.
        const double y = m_y;
        Push(
            [=](QPainter& p) {
                p.setFont(font);
                double x = 0;
                for (std::size_t c = 0; c < widths.size(); ++c) {
                    const QRectF cell(x, y, widths[c], height);
                    QColor fill = c < fills.size() ? fills[c] : QColor();
                    // Header cells are grey whatever the fills say.
                    if (header)
                        fill = QColor(230, 230, 230);
                    p.setPen(QPen(Qt::black, 0));
                    p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
                    p.drawRect(cell);
                    if (static_cast<int>(c) < cells.size())
                        p.drawText(
                            cell.adjusted(pad, pad, -pad, -pad),
                            Qt::TextWordWrap | Qt::AlignVCenter
                                | (header || widths.size() > 8 ? Qt::AlignHCenter : Qt::AlignLeft),
                            cells[static_cast<int>(c)]);
                    x += widths[c];
                }
            },
            height);
    }

    // The seconds of the cycle under the columns [fromX, toX) of a diagram, whose pixel x lands
    // at columnsLeft + (x - fromX) * across on the page: ticks from the start of phase 1,
    // numbered where the numbers have room, and "Время, с" under the labels when they are there.
    void PaintSecondsScale(QPainter& p, const DiagramLayout& layout, int fromX, int toX,
                           double columnsLeft, double across, const QRectF& area) const
    {
        // Second 0 is the corner panel's right edge; the scale ends at the rightmost column.
        const int start = layout.corner().right(); // second 0
        int end = start;
        for (const DiagramColumn& column : layout.columns())
            end = std::max(end, column.rect.right());
        const int left = std::max(fromX, start);
        const int right = std::min(toX, end + 1);
        const auto pageX = [&](double x) { return columnsLeft + (x - fromX) * across; };
        const double second = diagram::kPixelsPerSecond * across;
        const QFont font = Font(6.5);
        const QFontMetricsF metrics(font, &m_device);
        // The largest second sets the width every number gets.
        const int lastSecond = static_cast<int>((end - start) / diagram::kPixelsPerSecond);
        const double numberWidth =
            metrics.horizontalAdvance(QString::number(lastSecond)) + mm(kLeastNumberGapMm);
        // The least step of the list that leaves `least` between two marks and falls on ticks.
        const auto step = [&](double least, int multipleOf) {
            int chosen = multipleOf;
            for (const int s : kSecondSteps) {
                if (s % multipleOf != 0)
                    continue;
                chosen = s;
                if (s * second >= least)
                    break;
            }
            return chosen;
        };
        const int tickStep = step(mm(kLeastTickGapMm), 1);
        // The number step is a multiple of the tick step, so numbers fall on ticks.
        const int numberStep = step(numberWidth, tickStep);

        p.setPen(QPen(Qt::black, 0));
        p.setFont(font);
        const double axis = area.top() + mm(0.5);
        // The caption is drawn only when the slice carries labels.
        if (columnsLeft > 0)
            p.drawText(QRectF(0, axis, columnsLeft - mm(1), area.height() - mm(0.5)),
                       Qt::AlignRight | Qt::AlignTop, QStringLiteral("Время, с"));
        if (right <= left)
            return;
        p.drawLine(QPointF(pageX(left), axis), QPointF(pageX(right), axis));
        const double firstSecond = (left - start) / diagram::kPixelsPerSecond;
        // The first tick is the first multiple of tickStep at or after the slice's left edge.
        const int first = static_cast<int>(std::ceil(firstSecond / tickStep)) * tickStep;
        for (qint64 t = first; start + t * diagram::kPixelsPerSecond < right; t += tickStep) {
            const double x = pageX(start + t * diagram::kPixelsPerSecond);
            const bool numbered = t % numberStep == 0;
            p.drawLine(QPointF(x, axis), QPointF(x, axis + mm(numbered ? 1.6 : 0.8)));
            if (numbered)
                p.drawText(QRectF(x - numberWidth / 2, axis + mm(1.8), numberWidth, mm(4)),
                           Qt::AlignHCenter | Qt::AlignTop, QString::number(t));
        }
    }

    // Lays out three months across and four down, with the legend below. Each month's 8 columns
    // take 8.4 cell widths, leaving a gap between months, and its height holds the title, the day
    // names and up to six weeks.
    void PaintCalendar(QPainter& p, const ReportCalendar& calendar, const QRectF& area) const
    {
        static const char* const kMonths[] = {"Январь",   "Февраль", "Март",   "Апрель",
                                              "Май",      "Июнь",    "Июль",   "Август",
                                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
        static const char* const kDays[] = {"Нед", "ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};
        const double legendHeight = mm(28);
        const double monthWidth = area.width() / 3;
        const double monthHeight = (area.height() - legendHeight) / 4;
        const double cellWidth = monthWidth / 8.4;
        const double cellHeight = monthHeight / 8.5;
        const QFont font = Font(7);
        const QFont bold = Font(8.5, true);
        p.setPen(QPen(Qt::black, 0));
        // Runs through the whole year across months and indexes the calendar's vectors, which hold
        // one entry per day of the year.
        int dayOfYear = 0;
        for (int month = 0; month < 12; ++month) {
            const QDate first(calendar.year, month + 1, 1);
            const QPointF origin(area.left() + monthWidth * (month % 3),
                                 area.top() + monthHeight * (month / 3));
            p.setFont(bold);
            p.drawText(QRectF(origin, QSizeF(monthWidth, cellHeight)), Qt::AlignCenter,
                       QString::fromUtf8(kMonths[month]));
            p.setFont(font);
            for (int c = 0; c < 8; ++c)
                p.drawText(QRectF(origin.x() + c * cellWidth, origin.y() + cellHeight, cellWidth,
                                  cellHeight),
                           Qt::AlignCenter, QString::fromUtf8(kDays[c]));
            int row = 0;
            for (int day = 0; day < first.daysInMonth(); ++day, ++dayOfYear) {
                // Qt numbers Monday 1 to Sunday 7, so % 7 makes Sunday 0, matching kDays after its
                // week column.
                const int weekday = first.addDays(day).dayOfWeek() % 7; // 0 = Sunday
                // A new row starts on each Sunday after the first day of the month.
                if (day > 0 && weekday == 0)
                    ++row;
                const double y = origin.y() + (row + 2) * cellHeight;
                // The week number is printed at the start of each row.
                if (day == 0 || weekday == 0)
                    p.drawText(QRectF(origin.x(), y, cellWidth, cellHeight), Qt::AlignCenter,
                               QString::number(calendar.weekOfDay[dayOfYear]));
                const QRectF cell(origin.x() + (weekday + 1) * cellWidth, y, cellWidth, cellHeight);
                const int plan = calendar.weekPlanOfDay[dayOfYear];
                // -1 leaves the day unfilled.
                p.setBrush(plan >= 0 ? QBrush(kCalendarPalette[plan % 16]) : Qt::NoBrush);
                p.drawRect(cell);
                p.drawText(cell, Qt::AlignCenter, QString::number(day + 1));
            }
        }
        // Legend: the colour of each week plan.
        const double legendTop = area.bottom() - legendHeight + mm(4);
        p.setFont(bold);
        p.drawText(QRectF(area.left(), legendTop, area.width(), mm(5)), Qt::AlignLeft,
                   QStringLiteral("Недельные планы"));
        p.setFont(font);
        // Sixteen swatches in two rows of eight, one per week plan.
        const double swatch = area.width() / 8;
        for (int plan = 0; plan < 16; ++plan) {
            const QRectF box(area.left() + swatch * (plan % 8),
                             legendTop + mm(6) + mm(7) * (plan / 8), swatch - mm(2), mm(5.5));
            p.setBrush(kCalendarPalette[plan]);
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("План %1").arg(plan + 1));
        }
    }

    // Held by reference; the layout must not outlive the device.
    QPagedPaintDevice& m_device;
    double m_dotsPerMm;
    double m_width;
    double m_top;
    double m_bottom;
    // The current vertical position on the page, in device units.
    double m_y = 0;
    bool m_pageEmpty = true;
    std::vector<Page> m_pages;
};

void PaintHeaderAndFooter(QPainter& p, const PageLayout& layout, const ReportDocument& document,
                          int page, int pages, double height)
{
    p.setPen(QPen(Qt::black, 0));
    p.setFont(Font(7.5));
    // The description wraps at the top left, file name and date sit at the bottom right of the 9
    // mm band, and a rule is drawn at 10 mm; the 14 mm top margin keeps content below them.
    const QRectF header(0, 0, layout.width(), layout.mm(9));
    const QString left =
        document.description.isEmpty() ? QStringLiteral("Без описания") : document.description;
    p.drawText(header, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, left);
    p.drawText(header, Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("%1   %2").arg(document.fileName, document.printedOn));
    p.drawLine(QPointF(0, layout.mm(10)), QPointF(layout.width(), layout.mm(10)));
    p.drawText(QRectF(0, height - layout.mm(6), layout.width(), layout.mm(6)),
               Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Страница %1 из %2").arg(page).arg(pages));
}

} // namespace

// The first slice starts at 0 and includes the labels. Later slices step by sliceWidth -
// labelWidth when labels repeat: width 5000, slice 1900, labels 240 give slices at 0 (1900), 1900
// (1660) and 3560 (1440). A nonpositive width or slice width gives none.
std::vector<DiagramSlice> DiagramSlices(int width, int sliceWidth, int labelWidth)
{
    std::vector<DiagramSlice> slices;
    if (width <= 0 || sliceWidth <= 0)
        return slices;
    slices.push_back({0, std::min(width, sliceWidth), false});
    // Labels again only where at least as much of the diagram as they take fits beside them.
    const bool repeat = sliceWidth >= 2 * labelWidth;
    const int step = repeat ? sliceWidth - labelWidth : sliceWidth;
    for (int left = slices.front().width; left < width; left += step)
        slices.push_back({left, std::min(step, width - left), repeat});
    return slices;
}

// Maps source, in diagram pixels, onto target: 100 by 50 pixels onto 120 by 60 scales by 1.2. The
// clip keeps neighbouring pixels out, source limits what PaintDiagram paints, and save and restore
// return the painter to its state for the next step.
void PaintDiagramPart(QPainter& painter, const DiagramLayout& layout, const QRect& source,
                      const QRectF& target)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / source.width(), target.height() / source.height());
    painter.translate(-source.topLeft());
    painter.setClipRect(source);
    PaintDiagram(painter, layout, source);
    painter.restore();
}

int PaintReport(QPagedPaintDevice& device, const ReportDocument& document)
{
    PageLayout layout(device);
    const auto& blocks = document.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A heading is given the next block's lead height, so it stays with it; a last heading
        // gets 0.
        if (const auto* heading = std::get_if<ReportHeading>(&blocks[i]))
            layout.Add(*heading, i + 1 < blocks.size() ? layout.LeadHeight(blocks[i + 1]) : 0.0);
        else
            std::visit([&](const auto& item) { layout.Add(item); }, blocks[i]);
    }
    const std::vector<Page> pages = layout.Take();

    QPainter painter;
    // Returns 0 when painting cannot begin or a new page fails, otherwise the page count.
    if (!painter.begin(&device))
        return 0;
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        // newPage is called only between pages; the first page is the one begin opened.
        if (i > 0 && !device.newPage())
            return 0;
        // Header and footer go first, then the page's steps in layout order.
        PaintHeaderAndFooter(painter, layout, document, i + 1, count, device.height());
        for (const PaintStep& step : pages[i])
            step(painter);
    }
    painter.end();
    return count;
}
