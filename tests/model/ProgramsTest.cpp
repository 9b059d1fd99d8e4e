// lib
#include "model/Programs.h"

// Std
#include <gtest/gtest.h>
#include <vector>

using namespace layout;

namespace {

// A program whose phase k carries Тосн 100 + k, so that records can be told apart.
std::vector<std::uint8_t> MakeProgram(int phaseCount)
{
    // All kMaxPhases records get a basic time of 100 + k, even past the phase count, so records
    // that moved in from beyond the count can be recognised.
    std::vector<std::uint8_t> program(programs::kProgramSize, 0);
    program[program::kPhaseCount] = static_cast<std::uint8_t>(phaseCount);
    for (int k = 0; k < kMaxPhases; ++k)
        WriteU16(PhaseRecord(Bytes(program), k), phase::kBasicTime,
                 static_cast<std::uint16_t>(100 + k));
    return program;
}

std::vector<int> BasicTimes(const std::vector<std::uint8_t>& program)
{
    std::vector<int> times;
    // Only the first PhaseCount records are read, so the list shows the program as its count
    // defines it.
    for (int k = 0; k < PhaseCount(program); ++k)
        times.push_back(ReadU16(PhaseRecord(ConstBytes(program), k), phase::kBasicTime));
    return times;
}

} // namespace

TEST(InsertPhase, PutsANewRecordAfterTheCurrentPhase)
{
    auto program = MakeProgram(2);
    // Inserting after phase 0 of two puts a record with basic time 10 at index 1, and 101 moves to
    // index 2. The new record has a minimum time of 3, type and template 0, and zero extras.
    InsertPhase(program, 0);
    EXPECT_EQ(BasicTimes(program), (std::vector<int>{100, 10, 101}));
    const auto inserted = PhaseRecord(ConstBytes(program), 1);
    EXPECT_EQ(ReadU16(inserted, phase::kMinTime), 3);
    EXPECT_EQ(inserted[phase::kType], 0);
    EXPECT_EQ(inserted[phase::kTemplate], 0);
    EXPECT_TRUE(std::all_of(inserted.begin() + phase::kExtras, inserted.end(),
                            [](auto b) { return b == 0; }));
}

TEST(InsertPhase, FullProgramDropsItsLastElement)
{
    auto atEnd = MakeProgram(32);
    const auto before = atEnd;
    // In a full program of 32 phases, inserting after the last one leaves every byte as it was.
    InsertPhase(atEnd, 31);
    EXPECT_EQ(atEnd, before) << "the new record itself is dropped";

    auto atStart = MakeProgram(32);
    // Inserting after phase 0 shifts 101 to 130 one place on; the record holding 131 falls off the
    // end.
    InsertPhase(atStart, 0);
    const auto times = BasicTimes(atStart);
    ASSERT_EQ(times.size(), 32u);
    EXPECT_EQ(times[0], 100);
    EXPECT_EQ(times[1], 10);
    EXPECT_EQ(times[31], 130) << "former phase 32 is gone";
}

TEST(InsertPhase, ForeignPhaseCountsStayInsideTheProgram)
{
    auto zero = MakeProgram(0);
    // A count of 0 still yields two phases after an insert, the first record and the new one.
    InsertPhase(zero, 0);
    EXPECT_EQ(BasicTimes(zero), (std::vector<int>{100, 10}));

    auto huge = MakeProgram(200);
    // A count of 200 with an insert after phase 40 leaves the count at 32.
    InsertPhase(huge, 40);
    EXPECT_EQ(huge[program::kPhaseCount], 32);
}

TEST(RemovePhase, ClosesTheGapAndKeepsTheFreedRecord)
{
    auto program = MakeProgram(3);
    // Removing phase 1 of three pulls 102 down to index 1. The record at index 2 is left holding a
    // copy of 102, not cleared.
    RemovePhase(program, 1);
    EXPECT_EQ(BasicTimes(program), (std::vector<int>{100, 102}));
    EXPECT_EQ(ReadU16(PhaseRecord(ConstBytes(program), 2), phase::kBasicTime), 102);

    auto single = MakeProgram(1);
    const auto before = single;
    // The only phase cannot be removed; the bytes stay the same.
    RemovePhase(single, 0);
    EXPECT_EQ(single, before);
}

TEST(NextPhase, WrapsAndOnePhaseFollowsItself)
{
    struct Case {
        int count;
        int phase;
        int next;
    };
    for (const auto& c :
         {Case{3, 0, 1}, Case{3, 2, 0}, Case{1, 0, 0}, Case{32, 31, 0}, Case{0, 0, 0}}) {
        const auto program = MakeProgram(c.count);
        EXPECT_EQ(NextPhase(program, c.phase), c.next) << c.count << " phases, phase " << c.phase;
    }
}
