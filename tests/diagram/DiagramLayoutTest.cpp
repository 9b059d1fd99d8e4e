// lib
#include "editor/DiagramLayout.h"
#include "model/ProjectStore.h"

// Std
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace layout;

namespace {

// A new project: two transport directions, program 1 with two phases of Тосн 10 (templates 1
// and 2), yellow 3, red-yellow 2, flashing green 3: each transition lasts 6 seconds.
class DiagramLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<ProjectStore>();
        store->NewProject();
    }

    DiagramLayout build() { return DiagramLayout::Build(block(), program(), state); }
    ProjectBlock& block() { return store->current().project; }
    Bytes program() { return store->selectedProgramBytes(); }
    Bytes phase(int i) { return PhaseRecord(program(), i); }

    // The bars of one direction in one phase, left to right.
    static std::vector<DiagramBar> row(const DiagramLayout& layout, int phase, int direction)
    {
        std::vector<DiagramBar> result;
        for (const auto& bar : layout.bars())
            if (bar.phase == phase && bar.direction == direction)
                result.push_back(bar);
        return result;
    }

    std::unique_ptr<ProjectStore> store;
    DiagramState state;
};

struct ExpectedBar {
    DiagramRect rect;
    int segment;
    std::uint8_t state;
    int seconds;
    const char* text;
};

void ExpectRow(const std::vector<DiagramBar>& bars, const std::vector<ExpectedBar>& expected)
{
    ASSERT_EQ(bars.size(), expected.size());
    for (std::size_t b = 0; b < bars.size(); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(bars[b].rect, expected[b].rect);
        EXPECT_EQ(bars[b].visible, expected[b].rect);
        EXPECT_EQ(bars[b].segment, expected[b].segment);
        EXPECT_EQ(bars[b].state, expected[b].state);
        EXPECT_EQ(bars[b].seconds, expected[b].seconds);
        EXPECT_EQ(bars[b].hint, std::to_string(expected[b].seconds) + " c");
        EXPECT_EQ(bars[b].text, expected[b].text);
    }
}

} // namespace

TEST_F(DiagramLayoutTest, NewProjectGivesTwoColumnsOf80PixelsAndRowsOf105)
{
    const DiagramLayout layout = build();
    EXPECT_EQ(layout.corner(), (DiagramRect{10, 30, 170, 105}));
    ASSERT_EQ(layout.labels().size(), 2u);
    EXPECT_EQ(layout.labels()[0].rect, (DiagramRect{10, 45, 170, 25}));
    EXPECT_EQ(layout.labels()[1].rect, (DiagramRect{10, 95, 170, 25}));
    EXPECT_EQ(layout.labels()[1].caption, "2 транспорт");
    EXPECT_EQ(layout.labels()[1].hint, "Направление № 2");

    ASSERT_EQ(layout.columns().size(), 2u);
    EXPECT_EQ(layout.columns()[0].rect, (DiagramRect{180, 30, 80, 105}));
    EXPECT_EQ(layout.columns()[1].rect, (DiagramRect{260, 30, 80, 105}));
    EXPECT_TRUE(layout.columns()[0].current);
    EXPECT_FALSE(layout.columns()[1].current);
    EXPECT_EQ(layout.width(), 350);
    EXPECT_EQ(layout.height(), 145);

    // Zero-second segments get no bar: three bars per row, not five.
    EXPECT_EQ(layout.bars().size(), 12u);
    ExpectRow(row(layout, 0, 0), {{{180, 45, 50, 25}, 0, 1, 10, "Ф1"},
                                  {{230, 45, 15, 25}, 1, 2, 3, ""},
                                  {{245, 45, 15, 25}, 2, 5, 3, ""}});
    ExpectRow(row(layout, 0, 1), {{{180, 95, 50, 25}, 0, 3, 10, "Ф1"},
                                  {{230, 95, 20, 25}, 1, 3, 4, ""},
                                  {{250, 95, 10, 25}, 2, 4, 2, ""}});
    ExpectRow(row(layout, 1, 1), {{{260, 95, 50, 25}, 0, 1, 10, "Ф2"},
                                  {{310, 95, 15, 25}, 1, 2, 3, ""},
                                  {{325, 95, 15, 25}, 2, 5, 3, ""}});
    EXPECT_EQ(layout.segments()[1][0][2], (DiagramSegment{4, 2}));
    EXPECT_EQ(layout.segments()[1][0][3], (DiagramSegment{0, 0}));
}

TEST_F(DiagramLayoutTest, ThreeZoomInsGive86PixelsForTenSeconds)
{
    for (int i = 0; i < 3; ++i)
        state.ZoomIn();
    EXPECT_NEAR(state.scale, 1.728f, 1e-6f);
    const DiagramLayout layout = build();
    // Each bar is truncated on its own; the next bar starts at the truncated running sum.
    ExpectRow(row(layout, 0, 0), {{{180, 45, 86, 25}, 0, 1, 10, "Ф1"},
                                  {{266, 45, 25, 25}, 1, 2, 3, ""},
                                  {{291, 45, 25, 25}, 2, 5, 3, ""}});
    EXPECT_EQ(layout.columns()[0].rect.width, 138); // 16 s x 5 x 1.728 = 138.24
    EXPECT_EQ(layout.columns()[1].rect.left, 318);

    state.ZoomOut();
    EXPECT_EQ(build().columns()[1].rect.left, 180 + 110); // 16 s x 5 x 1.3824 = 110.59
}

TEST_F(DiagramLayoutTest, ZoomRoundsEachProductOnceToTheSinglePrecisionScale)
{
    // Each expected scale is the float nearest to the exact product; factors rounded to floats
    // first gave 0.640000045 and 2.48832035.
    const struct {
        int zoomIns;
        int zoomOuts;
        float scale;
        int tenSecondBar;
    } cases[] = {
        {0, 1, 0.8f, 40},
        {0, 2, 0.64f, 31}, // a hair below 0.64: 31.99999 pixels
        {5, 0, 2.48832f, 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoomIns << " in, " << c.zoomOuts << " out");
        state = DiagramState{};
        for (int i = 0; i < c.zoomIns; ++i)
            state.ZoomIn();
        for (int i = 0; i < c.zoomOuts; ++i)
            state.ZoomOut();
        EXPECT_EQ(state.scale, c.scale);
        EXPECT_EQ(row(build(), 0, 0).front().rect.width, c.tenSecondBar);
    }
}

TEST_F(DiagramLayoutTest, CurrentPhaseIsGreyAndFallsBackToPhaseOne)
{
    state.currentPhase = 1;
    EXPECT_TRUE(build().columns()[1].current);
    state.currentPhase = 2; // removed with the last phase
    const DiagramLayout layout = build();
    EXPECT_EQ(state.currentPhase, 0);
    EXPECT_TRUE(layout.columns()[0].current);
    EXPECT_FALSE(layout.columns()[1].current);
}

TEST_F(DiagramLayoutTest, HeightsWithoutDirectionsOrWithoutABasicTakt)
{
    WriteU16(phase(0), phase::kBasicTime, 0);
    DiagramLayout layout = build();
    EXPECT_EQ(layout.columns()[0].rect, (DiagramRect{180, 30, 30, 105}))
        << "only the 6-second transition";
    EXPECT_EQ(row(layout, 0, 0).front().segment, 1);

    block()[project::kDirectionCount] = 0;
    layout = build();
    EXPECT_TRUE(layout.labels().empty());
    EXPECT_TRUE(layout.bars().empty());
    EXPECT_EQ(layout.corner(), (DiagramRect{10, 30, 170, 55})) << "one empty row";
    EXPECT_EQ(layout.columns()[1].rect, (DiagramRect{180, 30, 0, 55}));
}

TEST_F(DiagramLayoutTest, TemplateTextAndTramLabels)
{
    block()[project::kDirectionCount] = 3;
    DirectionRecord(block(), 2)[direction::kType] = 4; // the first "трам-лево"
    phase(1)[phase::kTemplate] = 11; // template 12: opens nothing
    const DiagramLayout layout = build();
    EXPECT_EQ(layout.labels()[2].caption, "3 трам-лево (1)");
    const auto bars = row(layout, 1, 0);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].text, "Ф12");
    EXPECT_EQ(bars[0].state, 3);
}

TEST_F(DiagramLayoutTest, HitTestFindsBarsColumnsAndLabels)
{
    const DiagramLayout layout = build();
    struct Case {
        int x, y;
        DiagramHit expected;
    };
    using Kind = DiagramHit::Kind;
    const Case cases[] = {
        {180, 45, {Kind::Bar, 0, 0, 0, 0}},
        {259, 119, {Kind::Bar, 0, 1, 2, 5}},
        {300, 100, {Kind::Bar, 1, 1, 0, 9}},
        {200, 75, {Kind::Phase, 0}}, // between the rows
        {339, 134, {Kind::Phase, 1}}, // bottom right corner of the last column
        {100, 100, {Kind::Direction, -1, 1}},
        {100, 80, {}}, // corner panel between labels
        {340, 50, {}}, // right of the last column
        {200, 29, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(layout.HitTest(c.x, c.y), c.expected);
    }
}

TEST_F(DiagramLayoutTest, AColumnHoldsATransitionAbove255Seconds)
{
    // Direction 1 is open in both phases; direction 2 opens in phase 2 with 254 seconds of
    // green extra 1. The transition lasts 256 seconds, all of them in direction 1's single step:
    // the column is the basic takt and the whole transition wide, and no bar overhangs it.
    TemplateState(block(), 1, 0) = 1;
    ExtraTimes(phase(1), 1)[phase::kGreenExtra1] = 254;
    const DiagramLayout layout = build();
    EXPECT_EQ(layout.columns()[0].rect.width, (10 + 256) * 5);
    ExpectRow(row(layout, 0, 0),
              {{{180, 45, 50, 25}, 0, 1, 10, "Ф1"}, {{230, 45, 1280, 25}, 1, 1, 256, ""}});
    const auto opening = row(layout, 0, 1);
    ASSERT_EQ(opening.size(), 3u);
    EXPECT_EQ(opening[2].rect, (DiagramRect{240, 95, 1270, 25}));
    EXPECT_EQ(opening[2].visible, opening[2].rect);
    EXPECT_EQ(layout.HitTest(245, 100).direction, 1) << "the bar shows there";
}

TEST_F(DiagramLayoutTest, AnyScaleKeepsCoordinatesInRange)
{
    WriteU16(phase(0), phase::kBasicTime, 65535);
    for (const float scale : {1e30f, std::numeric_limits<float>::infinity(), 0.0f, 1e-30f}) {
        SCOPED_TRACE(scale);
        state.scale = scale;
        const DiagramLayout layout = build();
        EXPECT_LE(layout.width(), diagram::kMaxCoordinate);
        for (const auto& bar : layout.bars()) {
            EXPECT_GE(bar.rect.left, 180);
            EXPECT_GE(bar.rect.right(), bar.rect.left) << "no coordinate overflowed";
        }
    }
}

TEST_F(DiagramLayoutTest, MarksAreBandsOverTheirRowsSplitAtTheColumns)
{
    // Each column of the new project is 16 seconds (80 pixels); a band reaches 5 pixels above
    // and below its bar.
    struct Case {
        const char* name;
        DiagramMark mark;
        std::vector<DiagramRect> bands;
    };
    const std::vector<Case> cases = {
        {"within one column", {0, 2, 3}, {{190, 40, 15, 35}}},
        {"over a column's end", {1, 5, 15}, {{205, 90, 55, 35}, {260, 90, 20, 35}}},
        {"the whole cycle", {0, 0, 32}, {{180, 40, 80, 35}, {260, 40, 80, 35}}},
        {"a direction the diagram lacks", {2, 0, 32}, {}},
        {"after the cycle", {0, 32, 5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramLayout layout = build();
        layout.SetMarks({c.mark});
        EXPECT_EQ(layout.marks(), std::vector<DiagramMark>{c.mark});
        EXPECT_EQ(layout.markBands(), c.bands);
    }
}

TEST_F(DiagramLayoutTest, MarksFollowTheCycleOverATransitionAbove255Seconds)
{
    // As above: phase 1 runs 266 seconds, all of them in its column.
    TemplateState(block(), 1, 0) = 1;
    ExtraTimes(phase(1), 1)[phase::kGreenExtra1] = 254;
    DiagramLayout layout = build();
    layout.SetMarks({{1, 20, 3}, {1, 266, 2}});
    EXPECT_EQ(layout.markBands(), (std::vector<DiagramRect>{{280, 90, 15, 35}, {1510, 90, 10, 35}}))
        << "second 20 lies in phase 1's transition; second 266 starts phase 2";
}
