#pragma once

// lib
#include "editor/DiagramGeometry.h"
#include "editor/DiagramState.h"
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Geometry of the phase diagram in client-area pixels: one second is 5 pixels at scale 1.0.
namespace diagram {
inline constexpr int kCornerLeft = 10;
inline constexpr int kTop = 30;
inline constexpr int kLabelWidth = 170;
inline constexpr int kRowTop = 15; // first row, inside the corner panel and every column
inline constexpr int kRowPitch = 50; // from one direction's row to the next
inline constexpr int kBarHeight = 25;
inline constexpr int kBottomMargin = 15;
inline constexpr int kMargin = 10; // around the whole picture, right and below
inline constexpr int kMarkOverhang = 5; // a mark's band reaches beyond its bar, above and below
inline constexpr int kSegments = 5; // the basic takt and the four steps of the intermediate takt
inline constexpr double kPixelsPerSecond = 5.0;
// Pixel values are clamped here, so that no scale and no time can overflow a coordinate.
inline constexpr int kMaxCoordinate = 16'000'000;
} // namespace diagram

// One interval of a direction in a phase: segment 0 is the basic takt, 1..4 the steps.
struct DiagramSegment {
    std::uint8_t state = 0; // SignalState
    std::uint16_t seconds = 0;
    bool operator==(const DiagramSegment&) const = default;
};
using PhaseSegments = std::array<DiagramSegment, diagram::kSegments>;
// Indexed [direction][phase][segment].
using SegmentTable =
    std::array<std::array<PhaseSegments, layout::kMaxPhases>, layout::kMaxDirections>;

struct DiagramLabel {
    DiagramRect rect;
    int direction = 0;
    std::string caption; // UTF-8: "3 трам-лево (1)"
    std::string hint;
};

struct DiagramColumn {
    DiagramRect rect;
    int phase = 0;
    bool current = false; // painted grey
};

struct DiagramBar {
    DiagramRect rect; // the whole bar
    DiagramRect visible; // the part inside its column; a column clips what overhangs it
    int phase = 0;
    int direction = 0;
    int segment = 0;
    std::uint8_t state = 0;
    int seconds = 0;
    std::string hint; // "10 c"
    std::string text; // "Ф" and the template number on a single-colour basic takt, else empty
};

// Seconds of the cycle that a direction's row marks as unsafe: from `second` (0 at the start of
// the first phase's basic takt) for `seconds`, within one cycle.
struct DiagramMark {
    int direction = 0;
    int second = 0;
    int seconds = 0;
    bool operator==(const DiagramMark&) const = default;
};

// What a point of the client area shows, as a click sees it: a bar hides its column.
struct DiagramHit {
    enum class Kind { None, Bar, Phase, Direction };
    Kind kind = Kind::None;
    int phase = -1;
    int direction = -1;
    int segment = -1;
    int bar = -1; // index into bars()

    bool operator==(const DiagramHit&) const = default;
};

// The whole phase diagram of one program as rectangles: the corner panel with the direction
// labels, one column per phase, and every bar with its state, seconds and texts. Built anew
// by every redraw, without painting, so that the window, the command-line tool and the tests
// share one geometry.
class DiagramLayout {
public:
    // Lays out the program (3329 bytes) of the ring whose project block is given. A current
    // phase beyond the program falls back to phase 1 first.
    [[nodiscard]] static DiagramLayout Build(const ProjectBlock& block, layout::ConstBytes program,
                                             DiagramState& state);

    [[nodiscard]] int directionCount() const { return m_directionCount; }
    [[nodiscard]] int phaseCount() const { return m_phaseCount; }
    [[nodiscard]] const SegmentTable& segments() const { return m_segments; }
    [[nodiscard]] const DiagramRect& corner() const { return m_corner; }
    [[nodiscard]] const std::vector<DiagramLabel>& labels() const { return m_labels; }
    [[nodiscard]] const std::vector<DiagramColumn>& columns() const { return m_columns; }
    [[nodiscard]] const std::vector<DiagramBar>& bars() const { return m_bars; }
    // The size of the picture: everything drawn plus a margin right and below.
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }

    [[nodiscard]] DiagramHit HitTest(int x, int y) const;
    // Moves the grey highlight to another phase without laying anything out again.
    void MarkCurrentPhase(int phase);

    // Places the marks over the rows of their directions, split at the columns they cross and
    // cut to them; marks of directions the diagram lacks place nothing.
    void SetMarks(std::vector<DiagramMark> marks);
    [[nodiscard]] const std::vector<DiagramMark>& marks() const { return m_marks; }
    // The bands of the marks in their order, each mark's in column order; none of them empty.
    [[nodiscard]] const std::vector<DiagramRect>& markBands() const { return m_markBands; }

private:
    void FillSegments(const ProjectBlock& block, layout::ConstBytes program);
    void PlaceLabels(const ProjectBlock& block);
    void PlaceColumns(float scale, int currentPhase);
    void PlaceBars(float scale, layout::ConstBytes program);

    int m_directionCount = 0;
    int m_phaseCount = 0;
    float m_scale = 1.0f;
    SegmentTable m_segments{};
    DiagramRect m_corner;
    std::vector<DiagramLabel> m_labels;
    std::vector<DiagramColumn> m_columns;
    std::vector<DiagramBar> m_bars;
    // The cycle's seconds of each phase: the basic takt and the whole transition as they run,
    // which the columns (direction 1's row) show.
    std::vector<int> m_phaseSeconds;
    std::vector<DiagramMark> m_marks;
    std::vector<DiagramRect> m_markBands;
    int m_width = 0;
    int m_height = 0;
};
