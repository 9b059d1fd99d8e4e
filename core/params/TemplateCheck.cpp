/*
 * Scans every template for two green directions whose conflict flag is set, and stops at the first
 * such pair.
 */
#include "params/TemplateCheck.h"

bool TemplatesConflict(const ProjectBlock& block)
{
    using layout::kMaxDirections;
    for (int t = 0; t < layout::kMaxTemplates; ++t)
        for (int j = 0; j < kMaxDirections; ++j) {
            if (TemplateState(block, t, j) == 0)
                continue;
            // Each pair is visited as both (j, k) and (k, j), so a flag set in either order is
            // found.
            for (int k = 0; k < kMaxDirections; ++k)
                if (k != j && TemplateState(block, t, k) != 0 && ConflictFlag(block, j, k) != 0)
                    return true;
        }
    return false;
}
