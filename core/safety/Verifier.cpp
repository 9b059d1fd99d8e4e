#include "safety/Verifier.h"

// lib
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "plans/TimeSlots.h"
#include "safety/ProgramChecks.h"
#include "safety/RingChecks.h"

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

void VerifyRing(const RingToVerify& ring, bool allPrograms, std::vector<Finding>& findings)
{
    const ProjectBlock& block = *ring.project;
    const auto run = ProgramsRunByDayPlans(block);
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
    CheckTemplateBytes(block, templates, ring.ring, findings);
    for (const int p : checked) {
        const auto program = ProgramBytes(*ring.programs, p);
        if (run.contains(p) && program[program::kPhaseCount] == 0)
            findings.push_back(
                {.kind = FindingKind::ProgramWithoutPhases, .ring = ring.ring, .program = p});
        CheckProgram(block, program, ring.ring, p, findings);
    }
}

} // namespace

std::vector<Finding> VerifyRings(const std::vector<RingToVerify>& rings,
                                 const VerifyOptions& options)
{
    const auto chosen = [&](const RingToVerify& ring) {
        return !options.ring || *options.ring == ring.ring;
    };
    std::vector<Finding> findings;
    for (const auto& ring : rings)
        if (chosen(ring))
            VerifyRing(ring, options.allPrograms, findings);
    for (std::size_t a = 0; a < rings.size(); ++a)
        for (std::size_t b = a + 1; b < rings.size(); ++b)
            if (chosen(rings[a]) || chosen(rings[b]))
                CheckSharedOutputs(*rings[a].project, rings[a].ring, *rings[b].project,
                                   rings[b].ring, findings);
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
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity() == Severity::Error; });
}
