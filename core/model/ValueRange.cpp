/*
 * Words a ValueRange for messages, using the open form when high is the largest int.
 */
#include "model/ValueRange.h"

std::string RangeText(const ValueRange& range)
{
    if (range.unbounded())
        return "at least " + std::to_string(range.low);
    return "from " + std::to_string(range.low) + " to " + std::to_string(range.high);
}
