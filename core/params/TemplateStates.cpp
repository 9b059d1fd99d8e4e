/*
 * Edits and inspects the phase template bytes: toggling one state, listing the green directions
 * that conflict with a green direction, and copying the template region between blocks.
 */
#include "params/TemplateStates.h"

// Std
#include <algorithm>

void ToggleTemplateState(ProjectBlock& block, int t, int d)
{
    auto& state = TemplateState(block, t, d);
    // Any non-zero byte becomes 0. So a stored 2 toggled twice ends as 1, not 2.
    state = state == 0 ? 1 : 0;
}

std::vector<int> ConflictingGreenDirections(const ProjectBlock& block, int t, int d)
{
    std::vector<int> partners;
    if (TemplateState(block, t, d) == 0)
        return partners;
    for (int k = 0; k < layout::kMaxDirections; ++k)
        if (k != d && TemplateState(block, t, k) != 0
            && (ConflictFlag(block, d, k) != 0 || ConflictFlag(block, k, d) != 0))
            partners.push_back(k);
    return partners;
}

void CopyTemplateRegion(const ProjectBlock& from, ProjectBlock& to)
{
    CopyBlockRegion(from, to, layout::project::kTemplates, layout::project::kTemplatesSize);
}
