#include "params/ConflictMatrix.h"

// lib
#include "params/WholeNumber.h"

// Std
#include <algorithm>

void ToggleConflictFlag(ProjectBlock& block, int from, int to)
{
    if (from == to)
        return;
    auto& flag = ConflictFlag(block, from, to);
    flag = flag == 0 ? 1 : 0;
}

bool ConflictTimeEditable(const ProjectBlock& block, int from, int to)
{
    return from != to && ConflictFlag(block, from, to) != 0;
}

std::string ConflictTimeText(const ProjectBlock& block, int from, int to)
{
    if (ConflictFlag(block, from, to) == 0)
        return {};
    return std::to_string(ConflictTime(block, from, to));
}

void TakeOverConflictTime(ProjectBlock& block, int from, int to, std::string_view text)
{
    if (!ConflictTimeEditable(block, from, to))
        return;
    const auto time = ParseWholeNumber(text);
    if (!time || *time < 0)
        return;
    ConflictTime(block, from, to) =
        static_cast<std::uint8_t>(std::min<long long>(*time, kMaxConflictTime));
}

void CopySafetyRegion(const ProjectBlock& from, ProjectBlock& to)
{
    CopyBlockRegion(from, to, layout::project::kConflictTimes, layout::project::kSafetyRegionSize);
}
