// lib
#include "safety/FindingMarks.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "support/SafetyProjects.h"

// Std
#include <gtest/gtest.h>
#include <ostream>

using namespace layout;
using namespace safetyprojects;

// Prints a mark as its direction, first second and length when a comparison of mark vectors fails.
void PrintTo(const DiagramMark& m, std::ostream* os)
{
    *os << "direction " << m.direction << " second " << m.second << "+" << m.seconds;
}

namespace {

// Builds a ConflictingGreens finding covering seconds from `second` for `seconds`. A
// secondDirection of -1 leaves the finding with one direction.
Finding Stretch(int second, int seconds, int first, int secondDirection = -1)
{
    return {.kind = FindingKind::ConflictingGreens,
            .second = second,
            .seconds = seconds,
            .firstDirection = first,
            .secondDirection = secondDirection};
}

} // namespace

// With a 60 s cycle, marks come out per direction in order of second. A stretch from 55 for 10 s
// wraps into 55..59 and 0..4, and it is listed from 0. A 90 s stretch is cut to the whole cycle.
// Stretches 10..14, 12..19 and 20..21 overlap or meet, so they merge into 10 for 12 s, while 30
// stays apart. The pair case lists direction 0 before 2 although direction 2 came first.
TEST(FindingMarksTest, EachDirectionOfAStretchIsMarkedWithinTheCycle)
{
    struct Case {
        const char* name;
        std::vector<Finding> findings;
        std::vector<DiagramMark> marks;
    };
    const std::vector<Case> cases = {
        {"a pair", {Stretch(10, 5, 2, 0)}, {{0, 10, 5}, {2, 10, 5}}},
        {"over the end of the cycle", {Stretch(55, 10, 1)}, {{1, 0, 5}, {1, 55, 5}}},
        {"longer than the cycle", {Stretch(20, 90, 1)}, {{1, 0, 60}}},
        {"overlapping and meeting stretches are one",
         {Stretch(10, 5, 0), Stretch(12, 8, 0), Stretch(20, 2, 0), Stretch(30, 1, 0)},
         {{0, 10, 12}, {0, 30, 1}}},
        {"a stretch inside another", {Stretch(10, 20, 0), Stretch(12, 2, 0)}, {{0, 10, 20}}},
        {"no direction", {Stretch(0, 5, -1)}, {}},
        {"no second",
         {{.kind = FindingKind::TemplateByte, .firstDirection = 1, .templateIndex = 2}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarksOfFindings(c.findings, 60), c.marks);
    }
    // A cycle of 0 gives no seconds to mark, so even a finding with a direction yields nothing.
    EXPECT_EQ(MarksOfFindings({Stretch(0, 5, 1)}, 0), std::vector<DiagramMark>{})
        << "a program without a cycle";
}

// One ProgramMarks object is queried several times. Each answer follows the block and program
// bytes it is given, whether the block or the program was the part that changed.
TEST(FindingMarksTest, ProgramMarksFollowTheProgramAndTheBlock)
{
    ProjectStore store;
    MakeSoundCrossing(store);
    ProgramMarks marks;
    const auto program = [&] { return ProgramBytes(store.current().programs, 0); };
    EXPECT_EQ(marks.Of(Block(store), program()), std::vector<DiagramMark>{});

    // Approach 1 opened in phase 1 as well: both approaches green from 0 to 23.
    TemplateState(Block(store), 0, 1) = 1;
    // Seconds 0..22 of phase 1 in both approaches, the same as the diagram marks for the "pair
    // open together" fault.
    const std::vector<DiagramMark> conflict = {{0, 0, 23}, {1, 0, 23}};
    EXPECT_EQ(marks.Of(Block(store), program()), conflict) << "a change of the block";
    TemplateState(Block(store), 0, 1) = 0;
    EXPECT_EQ(marks.Of(Block(store), program()), std::vector<DiagramMark>{});

    SetExtra(store, 2, 1, phase::kGreenExtra1, 1);
    const std::vector<DiagramMark> intergreen = {{0, 23, 9}, {1, 23, 9}};
    EXPECT_EQ(marks.Of(Block(store), program()), intergreen) << "a change of the program";
}
