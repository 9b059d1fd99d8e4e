// The verifier's cycle is the one the emulator runs: on random projects, every direction's
// state and right of way at each clock second equal what the emulator shows then.

// lib
#include "machine/EmulatorFlash.h"
#include "machine/LampOutputs.h"
#include "machine/ProjectRunner.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "safety/CycleStates.h"

// Std
#include <gtest/gtest.h>
#include <random>

using namespace layout;

namespace {

// A ring of random directions, templates (bytes 0, 1 and 2), conflicts, extra times (now and
// then one over 255 s) and phases; every day runs program 1 from midnight.
RingImage RandomRing(std::mt19937& random)
{
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    ProjectStore store;
    store.NewProject();
    RingImage ring = store.current();
    auto& block = ring.project;
    const int directions = pick(2, 8);
    block[project::kDirectionCount] = static_cast<std::uint8_t>(directions);
    block[project::kRingCount] = 1;
    block[project::kIntermediateFill] = static_cast<std::uint8_t>(pick(0, 1));
    block[project::kTramGreenTakt] = static_cast<std::uint8_t>(pick(0, 1));
    for (int d = 0; d < directions; ++d) {
        DirectionRecord(block, d)[direction::kType] = static_cast<std::uint8_t>(pick(0, 6));
        for (int t = 0; t < 4; ++t)
            TemplateState(block, t, d) = static_cast<std::uint8_t>(pick(0, 5) / 2);
        for (int e = 0; e < directions; ++e) {
            ConflictFlag(block, d, e) = static_cast<std::uint8_t>(d != e && pick(0, 2) == 0);
            ConflictTime(block, d, e) = static_cast<std::uint8_t>(pick(0, 12));
        }
    }
    auto program = ProgramBytes(ring.programs, 0);
    const int phases = pick(1, 6);
    program[program::kPhaseCount] = static_cast<std::uint8_t>(phases);
    for (int k = 0; k < phases; ++k) {
        auto record = PhaseRecord(program, k);
        WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(pick(0, 30)));
        record[phase::kTemplate] = static_cast<std::uint8_t>(pick(0, 3));
        for (int d = 0; d < directions; ++d)
            for (std::size_t which = 0; which < phase::kExtraSize; ++which)
                ExtraTimes(record, d)[which] =
                    static_cast<std::uint8_t>(pick(0, 40) == 0 ? 250 : pick(0, 5));
    }
    StampRingFrame(ring, true);
    return ring;
}

} // namespace

TEST(EmulatorAgreementTest, UnrolledStatesEqualTheEmulatorsAtEveryClockSecond)
{
    std::mt19937 random(27);
    const auto midnight = std::chrono::local_days(std::chrono::year(2024) / 3 / 1);
    for (int project = 0; project < 150; ++project) {
        SCOPED_TRACE("project " + std::to_string(project));
        const RingImage ring = RandomRing(random);
        EmulatorFlash flash;
        flash.WriteRing(0, ring);
        ProjectRunner runner(flash);
        const CycleStates cycle(ring.project, ProgramBytes(ring.programs, 0));
        const int seconds = std::max(cycle.cycle(), 1) * 2;
        // From a whole number of cycles after the day's slot began, past the changeover that
        // closes the day before's run (at most 255 s).
        const int from = cycle.cycle() * (255 / std::max(cycle.cycle(), 1) + 1);
        for (int s = 0; s < seconds; ++s) {
            const RingActivity& activity =
                runner.ActivityAt(0, midnight + std::chrono::seconds(from + s));
            ASSERT_EQ(activity.work, RingActivity::Work::Program);
            if (cycle.cycle() == 0)
                continue; // the emulator holds the start of phase 1; the cycle has no second
            const CycleSpan& span = cycle.SpanAt(s);
            ASSERT_EQ(activity.moment.phase, span.phase) << "second " << s;
            const RingLamps lamps = LampsOf(ring.project, activity);
            for (int d = 0; d < cycle.directions(); ++d) {
                ASSERT_EQ(activity.moment.directions[d].state, span.states[d])
                    << "second " << s << ", direction " << d + 1;
                ASSERT_EQ((lamps.directions[d] & kMayGo) != 0, IsGreenState(span.states[d]))
                    << "second " << s << ", direction " << d + 1;
            }
        }
    }
}
