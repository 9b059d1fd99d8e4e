/*
 * Builds a blank direction record. The fill zeroes the type, every group and every control-off
 * flag, so red output 1 keeps colour 0 (red); five colour bytes are then set.
 */
#include "model/Structures.h"

void WriteBlankDirectionRecord(layout::Bytes record)
{
    using namespace layout::direction;
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    record[kRed2 + kColour] = layout::kColourGreen;
    record[kYellow1 + kColour] = layout::kColourYellow;
    record[kYellow2 + kColour] = layout::kColourGreen;
    record[kGreen1 + kColour] = layout::kColourGreen;
    record[kGreen2 + kColour] = layout::kColourGreen;
}
