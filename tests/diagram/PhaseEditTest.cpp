// lib
#include "editor/PhaseEdit.h"
#include "model/Programs.h"

// Std
#include <gtest/gtest.h>

using namespace layout;

TEST(PhaseEditTest, FieldValueIsADecimalIntegerOrMinusOne)
{
    const std::pair<const char*, int> cases[] = {
        {"10", 10}, {" 7 ", 7}, {"+5", 5},   {"-3", -3},          {"0", 0},     {"abc", -1},
        {"", -1},   {"1a", -1}, {"1.5", -1}, {"99999999999", -1}, {"0x10", -1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(PanelFieldValue(text), value) << '"' << text << '"';
}

TEST(PhaseEditTest, StoresTimesAboveTheirBoundsWrappedAndKeepsTheRest)
{
    std::array<std::uint8_t, phase::kRecordSize> bytes{};
    const Bytes record(bytes);
    WriteNewPhaseRecord(record);
    const auto extras = ExtraTimes(record, 3);
    extras[phase::kGreenExtra2] = 9;
    extras[phase::kRedExtra] = 8;
    record[phase::kRequest2] = 1;

    StorePhaseEdit(record, 3, {"70000", "0", "300", "-2", "x", 2, 4, 1, -1});
    EXPECT_EQ(ReadU16(record, phase::kBasicTime), 4464);
    EXPECT_EQ(ReadU16(record, phase::kMinTime), 3) << "0 is below the bound";
    EXPECT_EQ(extras[phase::kGreenExtra1], 44);
    EXPECT_EQ(extras[phase::kGreenExtra2], 9) << "negative";
    EXPECT_EQ(extras[phase::kRedExtra], 8) << "not a number";
    EXPECT_EQ(record[phase::kType], 2);
    EXPECT_EQ(record[phase::kTemplate], 4);
    EXPECT_EQ(record[phase::kRequest1], 1);
    EXPECT_EQ(record[phase::kRequest2], 1) << "a list that shows no item keeps the byte";

    StorePhaseEdit(record, 3, {"abc", "65536", "0", "255", "256", 0, 0, 0, 0});
    EXPECT_EQ(ReadU16(record, phase::kBasicTime), 4464);
    EXPECT_EQ(ReadU16(record, phase::kMinTime), 0) << "65536 wraps to 0";
    EXPECT_EQ(extras[phase::kGreenExtra1], 0);
    EXPECT_EQ(extras[phase::kGreenExtra2], 255);
    EXPECT_EQ(extras[phase::kRedExtra], 0);
    for (int d = 0; d < kMaxDirections; ++d)
        for (const std::uint8_t extra : ExtraTimes(record, d))
            EXPECT_TRUE(d == 3 || extra == 0) << "other directions' extras, direction " << d;
}

TEST(PhaseEditTest, TheHistoryNameSaysWhatChangedInTheWordsOfThePanel)
{
    std::array<std::uint8_t, phase::kRecordSize> before{};
    WriteNewPhaseRecord(before);
    auto after = before;
    EXPECT_EQ(DescribePhaseEdit(before, after, 2), "");

    WriteU16(after, phase::kBasicTime, 25);
    after[phase::kType] = 1;
    ExtraTimes(Bytes(after), 2)[phase::kGreenExtra2] = 4;
    EXPECT_EQ(DescribePhaseEdit(before, after, 2),
              "Тосн 10 → 25, Тип Фиксированная → Комбинированная, Зеленый доп. 2 (напр. 3) 0 → 4");

    after = before;
    after[phase::kType] = 7; // a code from a foreign file
    EXPECT_EQ(DescribePhaseEdit(before, after, 0), "Тип Фиксированная → 7");
}
