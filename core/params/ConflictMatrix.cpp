/*
 * Edits the two 32 x 32 conflict matrices of a project block. Flags toggle per ordered pair. A
 * time is shown, checked and stored only for a flagged pair off the diagonal. TakeOverConflictTime
 * applies ConflictTimeRefusal, so storing and warning share one range rule.
 */
#include "params/ConflictMatrix.h"

// lib
#include "params/WholeNumber.h"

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
    // The diagonal is not tested here, because ToggleConflictFlag never sets a flag on it.
    if (ConflictFlag(block, from, to) == 0)
        return {};
    return std::to_string(ConflictTime(block, from, to));
}

std::optional<std::string> ConflictTimeRefusal(const ProjectBlock& block, int from, int to,
                                               std::string_view text)
{
    if (!ConflictTimeEditable(block, from, to))
        return std::nullopt;
    const auto time = ParseWholeNumber(text);
    // "300" is refused and "17" is accepted. A text such as "abc" yields no refusal, because the
    // stored time is simply kept.
    if (!time || (*time >= 0 && *time <= kMaxConflictTime))
        return std::nullopt;
    return OutOfRangeText("Время конфликта " + std::to_string(from + 1) + " → "
                              + std::to_string(to + 1) + ", с",
                          0, kMaxConflictTime);
}

void TakeOverConflictTime(ProjectBlock& block, int from, int to, std::string_view text)
{
    const auto time = ParseWholeNumber(text);
    if (!time || !ConflictTimeEditable(block, from, to)
        || ConflictTimeRefusal(block, from, to, text))
        return;
    // The checks above limit the value to 0..255, so the byte keeps it unchanged.
    ConflictTime(block, from, to) = static_cast<std::uint8_t>(*time);
}

void CopySafetyRegion(const ProjectBlock& from, ProjectBlock& to)
{
    CopyBlockRegion(from, to, layout::project::kConflictTimes, layout::project::kSafetyRegionSize);
}
