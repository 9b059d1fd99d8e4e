/*
 * Ring-level checks over one ring's project block, plus one check across two rings, each appending
 * findings tagged with the ring to the caller's vector and returning nothing else. The matrix and
 * template checks walk only the first UsableDirectionCount directions of the block's direction
 * count. The shared-output check gathers the outputs both blocks drive, keyed by group and colour.
 */
#include "safety/RingChecks.h"

// lib
#include "params/DirectionRules.h"

// Std
#include <map>
#include <utility>

using namespace layout;

void CheckConflictMatrix(const ProjectBlock& block, int ring, std::vector<Finding>& findings)
{
    const int n = UsableDirectionCount(block[project::kDirectionCount]);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j)
                continue;
            // Each ordered pair is visited. With flag(2,5) set and flag(5,2) clear, (2,5) gives
            // one OneSidedFlag, and (5,2) then counts as unflagged: it also gives TimeWithoutFlag
            // if its own time is nonzero.
            const bool flag = ConflictFlag(block, i, j) != 0;
            if (flag && ConflictFlag(block, j, i) == 0)
                findings.push_back({.kind = FindingKind::OneSidedFlag,
                                    .ring = ring,
                                    .firstDirection = i,
                                    .secondDirection = j});
            // A time is judged only where this order's flag is clear. The time stored under a set
            // flag is not checked here.
            if (!flag && ConflictTime(block, i, j) != 0)
                findings.push_back({.kind = FindingKind::TimeWithoutFlag,
                                    .ring = ring,
                                    .firstDirection = i,
                                    .secondDirection = j,
                                    .actual = ConflictTime(block, i, j)});
        }
    }
}

void CheckMinimumSettings(const ProjectBlock& block, int ring, std::vector<Finding>& findings)
{
    // Green is checked before red, so findings keep that order. Each finding reports a required
    // value of 0 and the colour of the setting that is off.
    for (const auto& [setting, colour] :
         {std::pair{project::kMinGreen, kColourGreen}, std::pair{project::kMinRed, kColourRed}})
        if (block[setting] == 0)
            findings.push_back(
                {.kind = FindingKind::MinimumOff, .ring = ring, .required = 0, .colour = colour});
}

void CheckTemplateBytes(const ProjectBlock& block, const std::set<int>& templates, int ring,
                        std::vector<Finding>& findings)
{
    const int n = UsableDirectionCount(block[project::kDirectionCount]);
    for (const int t : templates) {
        for (int d = 0; d < n; ++d) {
            const int state = TemplateState(block, t, d);
            // States 0 and 1 pass. Only larger values are reported, with the direction, the
            // template and the byte found.
            if (state > 1)
                findings.push_back({.kind = FindingKind::TemplateByte,
                                    .ring = ring,
                                    .firstDirection = d,
                                    .templateIndex = t,
                                    .actual = state});
        }
    }
}

std::vector<SharedOutputPair> OutputsDrivenByBoth(const ProjectBlock& first,
                                                  const ProjectBlock& second)
{
    // Emplace keeps the first owner if the first ring lists the same group and colour twice.
    std::map<std::pair<int, int>, std::string> owners;
    for (const DrivenOutput& output : DrivenOutputs(first))
        owners.emplace(std::pair{output.group, output.colour}, output.owner);
    std::vector<SharedOutputPair> shared;
    // A pair that the second ring lists twice yields two entries, both naming the same first
    // owner.
    for (const DrivenOutput& output : DrivenOutputs(second)) {
        const auto owner = owners.find({output.group, output.colour});
        if (owner != owners.end())
            shared.push_back({output.group, output.colour, owner->second, output.owner});
    }
    return shared;
}

void CheckSharedOutputs(const ProjectBlock& first, int firstRing, const ProjectBlock& second,
                        int secondRing, std::vector<Finding>& findings)
{
    // Each finding sits under the first ring and names the second as the other ring. The owner
    // text numbers rings from 1, so rings 0 and 2 read as 1 and 3.
    for (const auto& output : OutputsDrivenByBoth(first, second))
        findings.push_back(
            {.kind = FindingKind::SharedOutput,
             .ring = firstRing,
             .otherRing = secondRing,
             .group = output.group,
             .colour = output.colour,
             .owners = "кольцо " + std::to_string(firstRing + 1) + ", " + output.firstOwner
                       + "; кольцо " + std::to_string(secondRing + 1) + ", " + output.secondOwner});
}
