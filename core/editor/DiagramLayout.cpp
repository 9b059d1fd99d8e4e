/*
 * Builds the phase diagram's rectangles from a project block and one program. Build copies each
 * phase's basic takt and transition steps per direction into the segment table. It then fixes the
 * current phase and places the labels, then the columns and then the bars, each stage reading what
 * the earlier ones produced. The picture's size comes from the corner panel and the columns.
 * SetMarks and MarkCurrentPhase later adjust a built layout, and HitTest searches bars, columns
 * and labels in that order.
 */
#include "editor/DiagramLayout.h"

// lib
#include "editor/Takts.h"
#include "model/Programs.h"
#include "params/DirectionLabel.h"

// Std
#include <algorithm>
#include <cmath>
#include <utility>

using namespace diagram;
using namespace layout;

namespace {

// Whole pixels of a length in seconds: the product is formed in floating point and truncated
// toward zero, then held inside the coordinate range whatever the scale.
int Pixels(double value)
{
    // Written as a negated comparison so that NaN, zero and negatives all give 0.
    if (!(value > 0.0))
        return 0;
    // Clamping before the cast keeps a huge length from overflowing int.
    return value >= kMaxCoordinate ? kMaxCoordinate : static_cast<int>(value);
}

double Length(int seconds, float scale)
{
    // For example, 12 s at scale 1.5 is 12 × 5 × 1.5 = 90 pixels.
    return seconds * kPixelsPerSecond * static_cast<double>(scale);
}

bool SingleColour(std::uint8_t state)
{
    return state == kStateGreen || state == kStateRed || state == kStateYellow;
}

// The rows' height: down to the bottom of the last direction's bar and a margin. Without
// directions the corner panel and the columns keep the height of one empty row, and a phase
// whose Тосн is 0 (no basic bar) is as high as the others.
int RowsHeight(int directionCount)
{
    // With 3 directions: 15 + 50·2 + 25 + 15 = 155. With none it counts as one row: 55.
    return kRowTop + kRowPitch * (std::max(directionCount, 1) - 1) + kBarHeight + kBottomMargin;
}

} // namespace

DiagramLayout DiagramLayout::Build(const ProjectBlock& block, ConstBytes program,
                                   DiagramState& state)
{
    DiagramLayout result;
    result.m_directionCount = UsableDirectionCount(block[project::kDirectionCount]);
    result.m_phaseCount = PhaseCount(program);
    result.m_scale = state.scale;
    result.FillSegments(block, program);
    // This must run before PlaceColumns, which flags the column whose index equals the current
    // phase.
    state.KeepCurrentPhaseWithin(result.m_phaseCount);
    result.PlaceLabels(block);
    result.PlaceColumns(state.scale, state.currentPhase);
    result.PlaceBars(state.scale, program);

    int right = result.m_corner.right();
    int bottom = result.m_corner.bottom();
    for (const auto& column : result.m_columns) {
        right = std::max(right, column.rect.right());
        bottom = std::max(bottom, column.rect.bottom());
    }
    // Each dimension is clamped so the margin cannot push it past the coordinate limit.
    result.m_width = std::min(right + kMargin, kMaxCoordinate);
    result.m_height = std::min(bottom + kMargin, kMaxCoordinate);
    return result;
}

void DiagramLayout::FillSegments(const ProjectBlock& block, ConstBytes program)
{
    // Only the diagram's usable directions are filled; the rest of the table keeps its zero
    // initial segments.
    ForEachTransition(block, program, [&](int i, int, const Transition& transition) {
        // Read by SetMarks, indexed by a column's phase.
        m_phaseSeconds.push_back(transition.basicDuration + transition.duration);
        for (int d = 0; d < m_directionCount; ++d) {
            auto& segments = m_segments[d][i];
            segments[0] = {transition.basicState[d],
                           static_cast<std::uint16_t>(transition.basicDuration)};
            for (int s = 0; s < kStepsPerTransition; ++s)
                segments[s + 1] = {transition.steps[d][s].state,
                                   static_cast<std::uint16_t>(transition.steps[d][s].seconds)};
        }
    });
}

void DiagramLayout::PlaceLabels(const ProjectBlock& block)
{
    m_corner = {kCornerLeft, kTop, kLabelWidth, RowsHeight(m_directionCount)};
    m_labels.reserve(m_directionCount);
    for (int d = 0; d < m_directionCount; ++d) {
        const std::string number = std::to_string(d + 1);
        m_labels.push_back(
            {{m_corner.left, m_corner.top + kRowTop + kRowPitch * d, kLabelWidth, kBarHeight},
             d,
             number + ' ' + DirectionLabel(block, d),
             "Направление № " + number});
    }
}

void DiagramLayout::PlaceColumns(float scale, int currentPhase)
{
    // A column is as wide as direction 1's row: the basic takt and the whole intermediate takt.
    m_columns.reserve(m_phaseCount);
    // Columns start at the corner panel's right edge and follow one another without gaps.
    int x = m_corner.right();
    for (int i = 0; i < m_phaseCount; ++i) {
        int seconds = 0;
        // The width comes from direction 1's five segments only; other directions' bars may
        // overhang and are clipped later.
        for (const auto& segment : m_segments[0][i])
            seconds += segment.seconds;
        const int width = Pixels(Length(seconds, scale));
        m_columns.push_back({{x, kTop, width, RowsHeight(m_directionCount)}, i, i == currentPhase});
        x = std::min(x + width, kMaxCoordinate);
    }
}

void DiagramLayout::PlaceBars(float scale, ConstBytes program)
{
    m_bars.reserve(static_cast<std::size_t>(m_phaseCount) * m_directionCount * kSegments);
    for (const auto& column : m_columns) {
        const int i = column.phase;
        // The template byte is 0-based; the caption shows it 1-based.
        const std::string templateText =
            "Ф" + std::to_string(PhaseRecord(program, i)[phase::kTemplate] + 1);
        for (int d = 0; d < m_directionCount; ++d) {
            const int top = column.rect.top + kRowTop + kRowPitch * d;
            int x = 0;
            for (int s = 0; s < kSegments; ++s) {
                const auto& segment = m_segments[d][i][s];
                // A zero-second segment gets no bar and does not advance x, so the next bar
                // follows directly.
                if (segment.seconds == 0)
                    continue;
                const double length = Length(segment.seconds, scale);
                const DiagramRect rect{column.rect.left + x, top, Pixels(length), kBarHeight};
                m_bars.push_back(
                    {rect, rect.intersected(column.rect), i, d, s, segment.state, segment.seconds,
                     std::to_string(segment.seconds) + " c",
                     s == 0 && SingleColour(segment.state) ? templateText : std::string()});
                // x is truncated from the previous whole x plus the exact length. At 1.5 pixels
                // per second, two 3 s bars start at 0 and 4 and are each 4 pixels wide.
                x = Pixels(x + length);
            }
        }
    }
}

void DiagramLayout::MarkCurrentPhase(int phase)
{
    for (auto& column : m_columns)
        column.current = column.phase == phase;
}

void DiagramLayout::SetMarks(std::vector<DiagramMark> marks)
{
    m_marks = std::move(marks);
    m_markBands.clear();
    for (const auto& mark : m_marks) {
        if (mark.direction < 0 || mark.direction >= m_directionCount)
            continue;
        // Seconds count from the start of the cycle. Phases of 30 s and 20 s split a mark at 25
        // lasting 10 s into 25–30 of phase 1 and 0–5 of phase 2.
        const int end = mark.second + mark.seconds;
        int phaseStart = 0;
        for (const auto& column : m_columns) {
            // Any part of a mark beyond the last phase meets no column and places nothing.
            const int phaseEnd = phaseStart + m_phaseSeconds[column.phase];
            const int from = std::max(mark.second, phaseStart);
            const int to = std::min(end, phaseEnd);
            if (from < to) {
                const int left = column.rect.left + Pixels(Length(from - phaseStart, m_scale));
                const int right = column.rect.left + Pixels(Length(to - phaseStart, m_scale));
                const int top =
                    column.rect.top + kRowTop + kRowPitch * mark.direction - kMarkOverhang;
                const DiagramRect band =
                    DiagramRect{left, top, right - left, kBarHeight + 2 * kMarkOverhang}
                        .intersected(column.rect);
                if (!band.empty())
                    m_markBands.push_back(band);
            }
            phaseStart = phaseEnd;
        }
    }
}

DiagramHit DiagramLayout::HitTest(int x, int y) const
{
    // Bars are checked first and by their visible part, so a bar hides its column while its
    // overhang does not catch clicks.
    for (std::size_t b = 0; b < m_bars.size(); ++b) {
        const auto& bar = m_bars[b];
        if (bar.visible.contains(x, y))
            return {DiagramHit::Kind::Bar, bar.phase, bar.direction, bar.segment,
                    static_cast<int>(b)};
    }
    for (const auto& column : m_columns)
        if (column.rect.contains(x, y))
            return {DiagramHit::Kind::Phase, column.phase, -1, -1, -1};
    for (const auto& label : m_labels)
        if (label.rect.contains(x, y))
            return {DiagramHit::Kind::Direction, -1, label.direction, -1, -1};
    return {};
}
