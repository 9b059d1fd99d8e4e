// lib
#include "model/Structures.h"

// Std
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

using namespace layout;

// The marker is two bytes at kLayoutMarker, low byte first: only 0xBA followed by 0xAB counts, so
// swapped, blank, erased and half-correct values are all refused.
TEST(LayoutMarker, OnlyTheStampedValueInItsByteOrderCounts)
{
    struct Case {
        const char* name;
        std::uint8_t low;
        std::uint8_t high;
        bool marked;
    };
    const Case cases[] = {
        {"stamped", 0xBA, 0xAB, true},         {"blank", 0x00, 0x00, false},
        {"erased flash", 0xFF, 0xFF, false},   {"bytes swapped", 0xAB, 0xBA, false},
        {"one byte right", 0xBA, 0x00, false},
    };
    // One block serves every case; both marker bytes are overwritten each time, so no case sees
    // the bytes of the one before.
    auto block = std::make_unique<ProjectBlock>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (*block)[project::kLayoutMarker] = c.low;
        (*block)[project::kLayoutMarker + 1] = c.high;
        EXPECT_EQ(HasLayoutMarker(*block), c.marked);
    }
}

TEST(CopyBlockRegion, WritesTheRegionAndNotOneByteAroundIt)
{
    struct Case {
        const char* name;
        std::size_t offset;
        std::size_t size;
    };
    const Case cases[] = {
        {"inside", 100, 7},
        {"at the start", 0, 3},
        {"at the end", kProjectBlockSize - 4, 4},
        {"empty", 50, 0},
    };
    auto from = std::make_unique<ProjectBlock>();
    // Counts up from 1 and wraps at 256, so neighbouring source bytes differ from each other and,
    // at most positions, from the 0xEE filler.
    std::iota(from->begin(), from->end(), std::uint8_t{1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto to = std::make_unique<ProjectBlock>();
        to->fill(0xEE);
        CopyBlockRegion(*from, *to, c.offset, c.size);
        for (std::size_t i = 0; i < kProjectBlockSize; ++i) {
            // For the empty case no index is inside, so the whole target must stay 0xEE; the end
            // case checks the last four bytes without reading past the block.
            const bool inside = i >= c.offset && i < c.offset + c.size;
            ASSERT_EQ((*to)[i], inside ? (*from)[i] : 0xEE) << "byte " << i;
        }
    }
}
