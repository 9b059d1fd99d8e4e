#include "safety/SlotChange.h"

// Std
#include <algorithm>

using namespace layout;

int SlotChangeClearance(const ProjectBlock& block, bool intoProgram, bool fromProgram)
{
    const int yellow = block[project::kYellow];
    if (!intoProgram)
        return fromProgram ? yellow : 0;
    // Every pair counts, not only those the two programs open: what the old program showed at
    // the change and where the new one stands after it depend on the moment.
    const int directions = UsableDirectionCount(block[project::kDirectionCount]);
    int largest = yellow;
    for (int i = 0; i < directions; ++i)
        for (int j = 0; j < directions; ++j)
            if (ConflictFlag(block, i, j) != 0)
                largest = std::max<int>(largest, ConflictTime(block, i, j));
    return largest;
}
