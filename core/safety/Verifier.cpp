/*
 * Runs the safety checks over one or more rings and returns every finding. VerifyProject takes
 * each ring's blocks from the store, using the edited image for the current ring. VerifyRings
 * applies the ring filter and runs VerifyRing for each chosen ring. It then checks every pair of
 * rings with at least one chosen member for shared outputs, and finally checks outputs assigned
 * twice. VerifyRing decides which programs are checked and which templates they use, then runs the
 * ring-level checks before each program's checks.
 */
#include "safety/Verifier.h"

// lib
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "plans/TimeSlots.h"
#include "safety/OutputChecks.h"
#include "safety/ProgramChecks.h"
#include "safety/RingChecks.h"
#include "safety/SlotChange.h"

// Std
#include <algorithm>

using namespace layout;

std::set<int> ProgramsRunByDayPlans(const ProjectBlock& block)
{
    std::set<int> programs;
    for (int d = 0; d < project::kDayPlanCount; ++d)
        for (const TimeSlot& slot : SlotsInUse(block, d))
            if (slot.kind() == SlotMode::Program && slot.program < kMaxPrograms)
                programs.insert(slot.program);
    return programs;
}

namespace {

// Programs no plan runs are not checked in full, but an error in one is named: a later plan
// or the controller's own choice could run it. One warning for the ring, since a fault of a
// shared template is usually in many programs at once.
void CheckLatentErrors(const RingToVerify& ring, const std::set<int>& run,
                       std::vector<Finding>& findings)
{
    std::vector<int> holding;
    for (int p = 0; p < kMaxPrograms; ++p) {
        if (run.contains(p))
            continue;
        // This scratch vector is discarded: only whether the program has errors matters, so its
        // findings never reach the caller.
        std::vector<Finding> latent;
        CheckProgram(*ring.project, ProgramBytes(*ring.programs, p), ring.ring, p, latent);
        if (HasErrors(latent))
            holding.push_back(p);
    }
    if (holding.empty())
        return;
    // One finding per ring: it names the first holding program, counts all of them in actual, and
    // lists them from 1, so programs 2 and 5 read as "3, 6".
    Finding f{.kind = FindingKind::LatentError, .ring = ring.ring, .program = holding.front()};
    f.actual = static_cast<int>(holding.size());
    for (const int p : holding)
        f.owners += (f.owners.empty() ? "" : ", ") + std::to_string(p + 1);
    findings.push_back(f);
}

void VerifyRing(const RingToVerify& ring, bool allPrograms, int groups,
                std::vector<Finding>& findings)
{
    const ProjectBlock& block = *ring.project;
    const auto run = ProgramsRunByDayPlans(block);
    // With allPrograms, every index below kMaxPrograms is checked, whether a plan runs it or not.
    std::set<int> checked = run;
    if (allPrograms)
        for (int p = 0; p < kMaxPrograms; ++p)
            checked.insert(p);

    std::set<int> templates;
    for (const int p : checked) {
        const auto program = ProgramBytes(*ring.programs, p);
        for (int k = 0; k < PhaseCount(program); ++k)
            if (const int t = PhaseRecord(program, k)[phase::kTemplate]; t < kMaxTemplates)
                templates.insert(t);
    }
    CheckConflictMatrix(block, ring.ring, findings);
    CheckMinimumSettings(block, ring.ring, findings);
    CheckTemplateBytes(block, templates, ring.ring, findings);
    CheckRingOutputs(block, ring.ring, groups, findings);
    CheckSlotChanges(block, ring.ring, findings);
    for (const int p : checked) {
        const auto program = ProgramBytes(*ring.programs, p);
        // The missing-phase finding is raised only for programs a plan runs. The program is still
        // passed to CheckProgram.
        if (run.contains(p) && program[program::kPhaseCount] == 0)
            findings.push_back(
                {.kind = FindingKind::ProgramWithoutPhases, .ring = ring.ring, .program = p});
        CheckProgram(block, program, ring.ring, p, findings);
    }
    // With allPrograms, every program was already checked in full, so nothing is left to be
    // latent.
    if (!allPrograms)
        CheckLatentErrors(ring, run, findings);
}

} // namespace

std::vector<Finding> VerifyRings(const std::vector<RingToVerify>& rings,
                                 const VerifyOptions& options)
{
    const auto chosen = [&](const RingToVerify& ring) {
        // Without a ring option, every ring is chosen.
        return !options.ring || *options.ring == ring.ring;
    };
    // The controller's output groups: the extension blocks as the rings state them, the
    // largest count where they differ (only the current ring's byte is edited).
    int groups = 0;
    // Even unchosen rings raise the group count.
    for (const auto& ring : rings)
        groups = std::max(groups, OutputGroupCount(*ring.project));
    std::vector<Finding> findings;
    std::vector<RingOutputs> outputs;
    for (const auto& ring : rings) {
        if (chosen(ring))
            VerifyRing(ring, options.allPrograms, groups, findings);
        // Every ring is listed with its chosen flag, so an unchosen ring still takes part in the
        // twice-assigned check.
        outputs.push_back({ring.ring, ring.project, chosen(ring)});
    }
    // Each unordered pair is visited once, with the lower index as the first ring.
    for (std::size_t a = 0; a < rings.size(); ++a)
        for (std::size_t b = a + 1; b < rings.size(); ++b)
            if (chosen(rings[a]) || chosen(rings[b]))
                CheckSharedOutputs(*rings[a].project, rings[a].ring, *rings[b].project,
                                   rings[b].ring, findings);
    CheckOutputsAssignedTwice(outputs, findings);
    return findings;
}

std::vector<Finding> VerifyProject(const ProjectStore& store, const VerifyOptions& options)
{
    std::vector<RingToVerify> rings;
    for (int r = 0; r < store.ringCount(); ++r) {
        const RingImage& image = r == store.currentRing() ? store.current() : store.slot(r);
        rings.push_back({r, &store.projectBlockOfRing(r), &image.programs});
    }
    return VerifyRings(rings, options);
}

bool HasErrors(const std::vector<Finding>& findings)
{
    // Only Error severity counts; warnings alone give false.
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity() == Severity::Error; });
}
