// What the lamp outputs show: wiring faults that leave the directions' states sound, the
// clearance against a conflicting yellow, and the floors no project setting can lower.

// lib
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "params/DirectionRules.h"
#include "safety/Verifier.h"
#include "support/SafetyProjects.h"

// Std
#include <gtest/gtest.h>
#include <set>

using namespace layout;
using namespace safetyprojects;

namespace {

using K = FindingKind;

void Wire(ProjectBlock& block, int d, std::size_t slot, int group, std::uint8_t colour)
{
    DirectionRecord(block, d)[slot + direction::kGroup] = static_cast<std::uint8_t>(group);
    DirectionRecord(block, d)[slot + direction::kColour] = colour;
}

// Adds a direction of `type` with one output to the crossing, opened by template 1 together
// with approach 1.
void AddWithApproach1(ProjectStore& s, std::uint8_t type, std::size_t slot, int group,
                      std::uint8_t colour)
{
    auto& block = Block(s);
    const int d = block[project::kDirectionCount];
    block[project::kDirectionCount] = static_cast<std::uint8_t>(d + 1);
    DirectionRecord(block, d)[direction::kType] = type;
    Wire(block, d, slot, group, colour);
    TemplateState(block, 0, d) = 1;
}

std::set<FindingKind> KindsOf(const std::vector<Finding>& findings)
{
    std::set<FindingKind> kinds;
    for (const auto& f : findings)
        kinds.insert(f.kind);
    return kinds;
}

struct Case {
    const char* name;
    std::function<void(ProjectStore&)> plant;
    std::set<FindingKind> kinds;
};

const Case kCases[] = {
    // Sound wiring of every kind of signal: nothing to find.
    {"turn arrow on its own output",
     [](ProjectStore& s) {
         AddWithApproach1(s, direction_type::kTurn, direction::kGreen1, 4, kColourGreen);
     },
     {}},
    {"tram arrow and its lower signal on their own outputs",
     [](ProjectStore& s) {
         AddWithApproach1(s, direction_type::kTramRight, direction::kGreen1, 5, kColourGreen);
         TramLowerSignalRecord(Block(s), 0)[tramlow::kOutput1] = 5;
         TramLowerSignalRecord(Block(s), 0)[tramlow::kOutput1 + direction::kColour] = kColourRed;
     },
     {}},
    {"extension block brings groups 9..16",
     [](ProjectStore& s) {
         Block(s)[project::kExtensionBlocks] = 1;
         Wire(Block(s), 2, direction::kYellow1, 16, kColourYellow);
     },
     {}},
    // The wiring faults: each one lets conflicting greens onto the street. The programs no plan
    // runs hold the same fault, named once as latent.
    {"approach 2's green on approach 1's green",
     [](ProjectStore& s) { Wire(Block(s), 1, direction::kGreen1, 1, kColourGreen); },
     {K::OutputTwice, K::ConflictingOutputs, K::DualIndication, K::LatentError}},
    {"crossing's red on approach 2's green",
     [](ProjectStore& s) { Wire(Block(s), 2, direction::kRed1, 2, kColourGreen); },
     {K::OutputTwice, K::ConflictingOutputs, K::DualIndication, K::LatentError}},
    {"approach 1's red on its own green",
     [](ProjectStore& s) { Wire(Block(s), 0, direction::kRed1, 1, kColourGreen); },
     {K::OutputTwice, K::ConflictingOutputs, K::DualIndication, K::LatentError}},
    {"approach 1's yellow on its own green",
     [](ProjectStore& s) { Wire(Block(s), 0, direction::kYellow1, 1, kColourGreen); },
     {K::OutputTwice, K::DualIndication, K::LatentError}},
    {"turn arrow on approach 2's green",
     [](ProjectStore& s) {
         AddWithApproach1(s, direction_type::kTurn, direction::kGreen1, 2, kColourGreen);
     },
     {K::OutputTwice, K::ConflictingOutputs, K::DualIndication, K::LatentError}},
    {"tram lower signal on approach 2's green",
     [](ProjectStore& s) {
         AddWithApproach1(s, direction_type::kTramRight, direction::kGreen1, 5, kColourGreen);
         TramLowerSignalRecord(Block(s), 0)[tramlow::kOutput1] = 2;
         TramLowerSignalRecord(Block(s), 0)[tramlow::kOutput1 + direction::kColour] = kColourGreen;
     },
     {K::OutputTwice, K::ConflictingOutputs, K::DualIndication, K::LatentError}},
    {"ring 2's turn arrow on ring 1's green",
     [](ProjectStore& s) {
         auto& ring2 = s.slot(1).project;
         DirectionRecord(ring2, 0)[direction::kType] = direction_type::kTurn;
         Wire(ring2, 0, direction::kGreen1, 1, kColourGreen);
     },
     {K::SharedOutput, K::OutputTwice}},
    {"waiting indicator on approach 2's green",
     [](ProjectStore& s) { Wire(Block(s), 2, direction::kYellow1, 2, kColourGreen); },
     {K::OutputTwice}},
    // A removed direction keeps its outputs: adding one again brings them back.
    {"spare record on approach 1's green",
     [](ProjectStore& s) { Wire(Block(s), 5, direction::kGreen1, 1, kColourGreen); },
     {K::OutputTwice}},
    {"group beyond the controller's blocks",
     [](ProjectStore& s) { Wire(Block(s), 2, direction::kYellow1, 9, kColourYellow); },
     {K::GroupBeyondHardware}},
    {"crossing without a red output",
     [](ProjectStore& s) { Wire(Block(s), 2, direction::kRed1, 0, kColourRed); },
     {K::NoRedOutput}},
    // Clearance and floors.
    // Approach 2 opens a second early by its green extra, its 2 s after approach 1's green
    // kept, while approach 1 still shows its 3 s yellow.
    {"matrix time shorter than the yellow, with an extra time",
     [](ProjectStore& s) {
         ProgramBytes(s.current().programs, 0)[program::kPhaseCount] = 2;
         TemplateState(Block(s), 0, 2) = 1;
         SetPhase(s, 1, 20, 10, 2);
         SetExtra(s, 1, 1, phase::kGreenExtra1, 1);
         ConflictTime(Block(s), 0, 1) = 2;
         ConflictTime(Block(s), 1, 0) = 2;
     },
     {K::GreenDuringYellow}},
    // A shorter yellow shortens the intergreen the matrix asks for too.
    {"yellow under 3 s",
     [](ProjectStore& s) { Block(s)[project::kYellow] = 2; },
     {K::ShortYellow, K::ShortIntergreen}},
    {"green ending without yellow",
     [](ProjectStore& s) { Block(s)[project::kYellow] = 0; },
     {K::GreenWithoutYellow, K::ShortIntergreen}},
    {"minimal green of 0",
     [](ProjectStore& s) { Block(s)[project::kMinGreen] = 0; },
     {K::MinimumOff}},
    {"minimal red of 0", [](ProjectStore& s) { Block(s)[project::kMinRed] = 0; }, {K::MinimumOff}},
};

TEST(OutputChecksTest, EachCaseGivesItsKindsOfFinding)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ProjectStore store;
        MakeSoundCrossing(store);
        c.plant(store);
        const auto findings = VerifyProject(store);
        EXPECT_EQ(KindsOf(findings), c.kinds);
        bool error = false;
        for (const auto kind : c.kinds)
            error = error || SeverityOf(kind) == Severity::Error;
        EXPECT_EQ(HasErrors(findings), error) << "an error refuses the load";
    }
}

TEST(OutputChecksTest, FindingsNameTheOutputsTheDirectionsAndTheSeconds)
{
    ProjectStore store;
    MakeSoundCrossing(store);
    Wire(Block(store), 2, direction::kRed1, 2, kColourGreen);
    std::vector<std::string> texts;
    for (const auto& f : VerifyProject(store, {.allPrograms = true}))
        if (f.program <= 0) // program 1; the others repeat its findings
            texts.push_back(FindingText(f));
    // Approach 1 is green 0..23 while the crossing's red lights approach 2's green output.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Ошибка: кольцо 1, программа 1, фаза 1, секунда 0: выходы показывают "
                         "конфликтные направления 1 и 2 открытыми одновременно 23 с",
                         // Approach 2's red and yellow while the crossing shows its red.
                         "Ошибка: кольцо 1, программа 1, фаза 3, секунда 59: у направления 2 "
                         "горят зеленый и красный одновременно 33 с",
                         "Ошибка: кольцо 1, программа 1, фаза 3, секунда 56: у направления 2 "
                         "горят зеленый и желтый одновременно 3 с",
                         "Ошибка: кольцо 1: выход группа 2, зеленый назначен дважды (кольцо 1, "
                         "направление 2, зеленый; кольцо 1, направление 3, красный)"}));
}

TEST(OutputChecksTest, NewProjectGivesNothingWithEveryRingInUse)
{
    ProjectStore store;
    store.NewProject();
    store.setRingCount(kMaxRings);
    EXPECT_EQ(VerifyProject(store), std::vector<Finding>{});
    EXPECT_EQ(VerifyProject(store, {.allPrograms = true}), std::vector<Finding>{});
}

} // namespace
