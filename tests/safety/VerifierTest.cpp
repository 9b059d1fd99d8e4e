// lib
#include "safety/Verifier.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "safety/CycleStates.h"
#include "support/SafetyProjects.h"

// Std
#include <gtest/gtest.h>
#include <ostream>
#include <set>

using namespace layout;
using namespace safetyprojects;

// Writes every field of a Finding with a label, for googletest failure output. The second and its
// span print as second+seconds and the output as ring/group/colour, so a mismatch between finding
// lists shows which field differs.
void PrintTo(const Finding& f, std::ostream* os)
{
    *os << FindingKindName(f.kind) << " ring " << f.ring << " program " << f.program << " phase "
        << f.phase << " second " << f.second << "+" << f.seconds << " directions "
        << f.firstDirection << "," << f.secondDirection << " template " << f.templateIndex
        << " required " << f.required << " actual " << f.actual << " output " << f.otherRing << "/"
        << f.group << "/" << f.colour << " " << f.owners << " day plan " << f.dayPlan << " slot "
        << f.slot;
}

// These empty results are the baseline for the planted-fault tests below: a fresh project, with
// both the default check and allPrograms, and then the support crossing must verify with no
// findings at all.
TEST(VerifierTest, NewProjectAndSoundCrossingGiveNothing)
{
    ProjectStore store;
    store.NewProject();
    EXPECT_EQ(VerifyProject(store), std::vector<Finding>{});
    // The default check covers in full only programs that a day plan runs (see
    // ProgramsAndRingsOnRequest), so allPrograms also covers every other program of the fresh
    // project.
    EXPECT_EQ(VerifyProject(store, {.allPrograms = true}), std::vector<Finding>{});
    MakeSoundCrossing(store);
    EXPECT_EQ(VerifyProject(store), std::vector<Finding>{});
}

TEST(VerifierTest, EachPlantedFaultGivesExactlyItsFindings)
{
    // Each fault gets a fresh store and a fresh sound crossing, so faults never add up. The
    // expected list is compared in order and field by field, so the verifier's order of findings
    // is part of what is tested.
    for (const auto& fault : PlantedFaults()) {
        SCOPED_TRACE(fault.name);
        ProjectStore store;
        MakeSoundCrossing(store);
        fault.plant(store);
        EXPECT_EQ(VerifyProject(store), fault.findings);
    }
}

TEST(VerifierTest, ErrorsAreConflictsIntergreensOutputFaultsAndLongSteps)
{
    using K = FindingKind;
    // This set is kept apart from the verifier. A fault counts as an error exactly when one of its
    // expected kinds is listed here, and HasErrors must agree, so a kind newly classed as an error
    // must be added here as well.
    const std::set<FindingKind> errors = {
        K::ConflictingGreens,   K::ShortIntergreen,    K::SharedOutput,
        K::OutputTwice,         K::ConflictingOutputs, K::DualIndication,
        K::GroupBeyondHardware, K::GreenDuringYellow,  K::LongTransitionStep};
    for (const auto& fault : PlantedFaults()) {
        SCOPED_TRACE(fault.name);
        bool error = false;
        // Any single error kind among the fault's findings makes the whole fault an error.
        for (const auto& f : fault.findings)
            error = error || errors.contains(f.kind);
        ProjectStore store;
        MakeSoundCrossing(store);
        fault.plant(store);
        EXPECT_EQ(HasErrors(VerifyProject(store)), error);
    }
}

// A fault in a program no day plan runs shows in full only on request, and otherwise as one
// warning that names the program; one in ring 2 not for ring 1.
TEST(VerifierTest, ProgramsAndRingsOnRequest)
{
    ProjectStore store;
    MakeSoundCrossing(store);
    // Template 3 gives approaches 0 and 1 the same state 1, which the verifier reports as
    // ConflictingGreens on this crossing. The first phase of program index 5 is then pointed at
    // that template.
    TemplateState(Block(store), 3, 0) = 1;
    TemplateState(Block(store), 3, 1) = 1;
    PhaseRecord(ProgramBytes(store.current().programs, 5), 0)[phase::kTemplate] = 3;
    // No day plan runs program index 5, so the default check gives one warning that names it, and
    // the text numbers the program from one, as 6.
    const auto latent = VerifyProject(store);
    ASSERT_EQ(latent.size(), 1U);
    EXPECT_EQ(FindingText(latent[0]),
              "Предупреждение: кольцо 1, программа 6: ошибки в программах, которые не "
              "запускает ни один план: 6");
    EXPECT_FALSE(HasErrors(latent));
    std::vector<FindingKind> sixth;
    // Only with allPrograms is the fault reported itself, with zero-based program index 5 and kind
    // ConflictingGreens.
    for (const auto& f : VerifyProject(store, {.allPrograms = true}))
        if (f.program == 5)
            sixth.push_back(f.kind);
    EXPECT_EQ(sixth, std::vector{FindingKind::ConflictingGreens});

    // Rebuilding the crossing puts ring 1 back in order, as the ring 0 check below shows. The
    // fault is then planted in ring 2's block only, through slot(1).
    MakeSoundCrossing(store);
    TemplateState(store.slot(1).project, 0, 1) = 1;
    ConflictFlag(store.slot(1).project, 0, 1) = 1;
    // The ring option limits the check to one ring: ring 0 sees nothing, while every run for ring
    // 1 finds something and tags it with ring 1.
    EXPECT_EQ(VerifyProject(store, {.ring = 0}), std::vector<Finding>{});
    const auto second = VerifyProject(store, {.ring = 1});
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().ring, 1);
}

TEST(VerifierTest, ProgramADayPlanRunsWithoutPhases)
{
    ProjectStore store;
    MakeSoundCrossing(store);
    // Day plan 0 runs program 0 from second 0 and program 1 from second 43200, which is 12 h.
    // Program 1 then gets a phase count of 0, and that is reported first, as a warning.
    WriteDayPlanSlots(Block(store), 0,
                      {{.program = 0, .start = 0}, {.program = 1, .start = 43200}});
    ProgramBytes(store.current().programs, 1)[program::kPhaseCount] = 0;
    const auto findings = VerifyProject(store);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().kind, FindingKind::ProgramWithoutPhases);
    EXPECT_EQ(findings.front().program, 1);
    EXPECT_FALSE(HasErrors(findings));
}

// The crossing's changeover lasts 10 s into program 1 (its largest conflict time) and 3 s (its
// yellow) into a special mode after a program; a slot the next one follows sooner is named. Modes
// 1 "ЖМ", 2 "ОС", 3 "КК".
TEST(VerifierTest, SlotsShorterThanTheChangeoverAtTheirStart)
{
    // One expected ShortSlot finding: the slot index, the program closed by the changeover (-1
    // when a special mode follows a program), the changeover seconds required and the slot's real
    // length.
    struct Named {
        int slot;
        int program;
        int required;
        int actual;
    };
    struct Case {
        const char* name;
        std::vector<TimeSlot> slots;
        std::vector<Named> findings;
    };
    // Traces: 43205 − 43200 = 5 < 10 gives {1,0,10,5}, while exactly 10 gives nothing because only
    // a shorter slot counts. A mode 2 s after a program gives {1,-1,3,2}. The first slot's 2 s are
    // measured against the day before's last slot, a program. Sorted by time, slot 2 starts at
    // 43200 and lasts 2 s before slot 1, giving {2,0,10,2}.
    const std::vector<Case> cases = {
        {"a program for 5 s", {{.start = 0}, {.start = 43200}, {.start = 43205}}, {{1, 0, 10, 5}}},
        {"a program for exactly its changeover",
         {{.start = 0}, {.start = 43200}, {.start = 43210}},
         {}},
        {"flashing 2 s after a program",
         {{.start = 0}, {.mode = 1, .start = 43200}, {.start = 43202}},
         {{1, -1, 3, 2}}},
        {"a mode after a mode closes nothing",
         {{.mode = 1, .start = 0}, {.mode = 2, .start = 43200}, {.start = 43201}},
         {}},
        {"the first slot follows the day before's program",
         {{.mode = 3, .start = 0}, {.start = 2}},
         {{0, -1, 3, 2}}},
        {"slots in time order, not in slot order",
         {{.start = 0}, {.mode = 1, .start = 43202}, {.start = 43200}},
         {{2, 0, 10, 2}}},
        {"slots that start together never run",
         {{.start = 0}, {.start = 43200}, {.mode = 1, .start = 43200}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectStore store;
        MakeSoundCrossing(store);
        // Only ShortSlot findings are kept, so other findings these day plans might cause do not
        // disturb the comparison.
        WriteDayPlanSlots(Block(store), 0, c.slots);
        std::vector<Finding> found;
        for (const Finding& f : VerifyProject(store))
            if (f.kind == FindingKind::ShortSlot)
                found.push_back(f);
        std::vector<Finding> expected;
        for (const Named& n : c.findings)
            expected.push_back({.kind = FindingKind::ShortSlot,
                                .ring = 0,
                                .program = n.program,
                                .required = n.required,
                                .actual = n.actual,
                                .dayPlan = 0,
                                .slot = n.slot});
        EXPECT_EQ(found, expected);
        EXPECT_FALSE(HasErrors(found));
    }
    ProjectStore store;
    MakeSoundCrossing(store);
    WriteDayPlanSlots(Block(store), 0,
                      {{.start = 0}, {.mode = 1, .start = 43200}, {.start = 43202}});
    // Zero-based slot 1 of day plan 0 is shown as slot 2 of plan 1. The text gives both the slot's
    // length and the changeover's length.
    EXPECT_EQ(FindingText(VerifyProject(store).at(0)),
              "Предупреждение: кольцо 1: слот 2 суточного плана 1 длится 2 с, переход в его "
              "начале длится 3 с: следующий слот прервет желтый");
}

TEST(VerifierTest, FindingTextNamesThePlaceAndBothTimes)
{
    ProjectStore store;
    MakeSoundCrossing(store);
    // A one-second green extra leaves 9 s between the two approaches where 10 s are required,
    // which gives exactly one finding. Its text carries the one-based ring, program and phase, the
    // cycle second, and both times.
    SetExtra(store, 2, 1, phase::kGreenExtra1, 1);
    const auto findings = VerifyProject(store);
    ASSERT_EQ(findings.size(), 1U);
    EXPECT_EQ(FindingText(findings[0]),
              "Ошибка: кольцо 1, программа 1, фаза 2, секунда 23: направление 2 открывается "
              "через 9 с после направления 1, нужно не меньше 10 с");
}

// The unrolled cycle is the takt computation's transitions one after another.
TEST(CycleStatesTest, SpansFollowTheTransitions)
{
    ProjectStore store;
    MakeSoundCrossing(store);
    const auto program = ProgramBytes(store.current().programs, 0);
    const CycleStates cycle(Block(store), program);
    // The sound crossing's program 0 unrolls to 66 s, the same as CycleLength, so the unrolled
    // cycle and the takt computation agree on the total.
    EXPECT_EQ(cycle.cycle(), 66);
    EXPECT_EQ(cycle.cycle(), CycleLength(Block(store), program));
    EXPECT_EQ(cycle.PhaseStart(2), 33);
    // Phase 1's basic takt, then approach 1: 3 s flashing green and 3 s yellow.
    EXPECT_EQ(cycle.SpanAt(0).states[0], kStateGreen);
    // Green lasts until second 20, flashing green covers 20–22, yellow covers 23–25, and red from
    // 26 already belongs to the span of phase index 1.
    EXPECT_EQ(cycle.SpanAt(20).states[0], kStateFlashingGreen);
    EXPECT_EQ(cycle.SpanAt(23).states[0], kStateYellow);
    EXPECT_EQ(cycle.SpanAt(26).states[0], kStateRed);
    EXPECT_EQ(cycle.SpanAt(26).phase, 1);
    // The wrap: approach 1's red and red with yellow at the end of the cycle.
    EXPECT_EQ(cycle.SpanAt(63).states[0], kStateRed);
    EXPECT_EQ(cycle.SpanAt(64).states[0], kStateRedYellow);
    // Second 66 equals the cycle length and reads as second 0's green again, so the spans wrap
    // around the cycle. Second 64 lies inside a transition.
    EXPECT_EQ(cycle.SpanAt(66).states[0], kStateGreen);
    EXPECT_TRUE(cycle.SpanAt(64).transition);
}
