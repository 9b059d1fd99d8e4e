/*
 * Names directions for display. A tram direction gets an ordinal that counts the earlier
 * directions of the same type.
 */
#include "params/DirectionLabel.h"

int TramOrdinal(const ProjectBlock& block, int index)
{
    const auto type = DirectionRecord(block, index)[layout::direction::kType];
    int ordinal = 1;
    // Only lower indices are counted: for types A, B, A at indices 0..2, index 2 gets ordinal 2
    // and index 1 gets ordinal 1.
    for (int d = 0; d < index; ++d)
        if (DirectionRecord(block, d)[layout::direction::kType] == type)
            ++ordinal;
    return ordinal;
}

std::string DirectionLabel(const ProjectBlock& block, int index)
{
    const auto type = DirectionRecord(block, index)[layout::direction::kType];
    std::string label = DirectionTypeText(type);
    if (IsTramType(type))
        label += " (" + std::to_string(TramOrdinal(block, index)) + ")";
    return label;
}
