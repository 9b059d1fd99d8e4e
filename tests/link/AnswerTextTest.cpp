// lib
#include "controller/AnswerText.h"

// Std
#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(SuccessResultStart, TheResultFollowsTheFirstMarkWhereverItStands)
{
    using namespace std::string_view_literals;
    // The sv literal keeps the leading NUL, so one case checks that the search runs past it: the
    // mark starts at 1 and the result is 9. The mark is case-sensitive and needs its colon.
    const struct {
        std::string_view answer;
        std::optional<std::size_t> result;
    } cases[] = {
        {"SUCCESS:", 8},
        {"SUCCESS:ABCD", 8},
        {"xxSUCCESS:12 SUCCESS:3", 10},
        {"\0SUCCESS:1"sv, 9},
        {"SUCCESS", std::nullopt},
        {"success:1", std::nullopt},
        {"ERROR bad arguments", std::nullopt},
        {"", std::nullopt},
    };
    // The result is the index just past the first "SUCCESS:". In "xxSUCCESS:12 SUCCESS:3" the mark
    // starts at 2 and is 8 characters long, so the result is 10 and the second mark is never
    // reached.
    for (const auto& c : cases)
        EXPECT_EQ(SuccessResultStart(c.answer), c.result) << c.answer;
}

TEST(SplitAnswerFields, SpacesSeparateAndOtherWhitespaceStays)
{
    EXPECT_EQ(SplitAnswerFields("  A=1   B=2 "), (Fields{"A=1", "B=2"}));
    // Only spaces separate fields, so the line end stays in the last field and a tab leaves "a\tb"
    // as one field.
    EXPECT_EQ(SplitAnswerFields("1 0\r\n"), (Fields{"1", "0\r\n"}));
    EXPECT_EQ(SplitAnswerFields("a\tb"), (Fields{"a\tb"}));
    EXPECT_TRUE(SplitAnswerFields("   ").empty());
}

TEST(SplitAnswerFields, KeepsTheFirst74Words)
{
    std::string text;
    // Eighty words, each followed by a space; only the first 74 come back, in order.
    for (int i = 1; i <= 80; ++i)
        text += "w" + std::to_string(i) + " ";
    const auto fields = SplitAnswerFields(text);
    ASSERT_EQ(fields.size(), 74u);
    EXPECT_EQ(fields.front(), "w1");
    EXPECT_EQ(fields.back(), "w74");
}

TEST(ParseAnswerMap, LaterKeysReplaceAndValuesKeepFurtherEquals)
{
    AnswerMap map;
    map.set("OLD", "kept");
    // "X" has no '=' and adds nothing. A value runs from the first '=' to the next space, so K
    // gets "a=b" and E gets an empty value. The size of 5 counts OLD, PROGRAM, PROG_FAZA, K and E.
    ParseAnswerMap("PROGRAM=3 PROG_FAZA=2 X PROGRAM=4 K=a=b E=", map);
    EXPECT_EQ(map.value("PROGRAM"), "4");
    EXPECT_EQ(map.value("PROG_FAZA"), "2");
    EXPECT_EQ(map.value("K"), "a=b");
    EXPECT_TRUE(map.contains("E"));
    EXPECT_EQ(map.value("E"), "");
    EXPECT_FALSE(map.contains("X"));
    EXPECT_EQ(map.value("OLD"), "kept") << "only its user empties the map";
    EXPECT_EQ(map.value("program"), "") << "keys are case-sensitive";
    EXPECT_EQ(map.size(), 5u);
}

TEST(HexText, BothWays)
{
    const std::vector<std::uint8_t> bytes{0x00, 0x0F, 0xA0};
    EXPECT_EQ(ToHexText(bytes), "000FA0");
    EXPECT_EQ(ToHexText(std::vector<std::uint8_t>{0x80, 0x2A}), "802A");

    // The destination is filled with 0x77, so the comparison shows that every byte was written.
    // Lower-case digits decode as well.
    std::vector<std::uint8_t> decoded(3, 0x77);
    EXPECT_EQ(FromHexText("000fa0", decoded), 3u);
    EXPECT_EQ(decoded, bytes);
}

TEST(HexText, ABadPairEndsTheDecodingAndLeavesTheRest)
{
    std::vector<std::uint8_t> destination(4, 0x77);
    // "12" decodes to 0x12, but "G4" is not a pair of hex digits, so decoding stops after one byte
    // and the 0x77 bytes after it stay.
    EXPECT_EQ(FromHexText("12G456", destination), 1u);
    EXPECT_EQ(destination, (std::vector<std::uint8_t>{0x12, 0x77, 0x77, 0x77}));
    // "AB" decodes to one byte and the lone "C" is dropped. Five pairs into four bytes stop at the
    // destination's size.
    EXPECT_EQ(FromHexText("ABC", destination), 1u) << "a lone digit is not a pair";
    EXPECT_EQ(FromHexText("0102030405", destination), 4u) << "never past the destination";
}

} // namespace
