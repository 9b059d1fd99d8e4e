// lib
#include "params/SafetyParameters.h"
#include "model/ProjectStore.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

// The default block comes from a ProjectStore that is destroyed on return, so the returned
// ProjectBlock is a copy constructed from the store's block.
std::unique_ptr<ProjectBlock> NewProjectBlock()
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    return std::make_unique<ProjectBlock>(store->current().project);
}

// Finds a control's index in kSafetyTextFields. An unknown name records a test failure and falls
// back to index 0 so the test can go on.
std::size_t FieldIndex(const char* control)
{
    for (std::size_t i = 0; i < kSafetyTextFields.size(); ++i)
        if (std::string_view(kSafetyTextFields[i].control) == control)
            return i;
    ADD_FAILURE() << control;
    return 0;
}

} // namespace

TEST(SafetyFieldsOf, ANewProjectShowsItsDefaults)
{
    // The ten texts follow kSafetyTextFields order.
    const auto entries = SafetyFieldsOf(*NewProjectBlock());
    const std::array<std::string, 10> texts{"2", "3", "2", "3", "5", "3600", "1", "5", "5", "5"};
    EXPECT_EQ(entries.texts, texts);
    EXPECT_EQ(entries.fillItem, 0);
    EXPECT_FALSE(entries.tramGreenTaktOff);
    EXPECT_FALSE(entries.vpuEnabled);
    EXPECT_EQ(VpuTimeText(entries.vpuText), "5") << "a stored 0 shows as 5";
}

TEST(SafetyFieldsOf, AFillingBeyondTheItemsShowsNoItemAndIsKept)
{
    auto block = NewProjectBlock();
    (*block)[project::kIntermediateFill] = 7;
    auto entries = SafetyFieldsOf(*block);
    // fillItem -1 means no item of the filling list is shown. Taking the fields over with -1 keeps
    // the stored 7, and only a real item index (1 here) overwrites it.
    EXPECT_EQ(entries.fillItem, -1);
    ASSERT_TRUE(TakeOverSafetyFields(*block, entries));
    EXPECT_EQ((*block)[project::kIntermediateFill], 7);
    entries.fillItem = 1;
    ASSERT_TRUE(TakeOverSafetyFields(*block, entries));
    EXPECT_EQ((*block)[project::kIntermediateFill], 1);
}

TEST(TakeOverSafetyFields, NumericFieldsTakeWholeNumbersWithinTheirWidth)
{
    struct Case {
        const char* control;
        const char* text;
        unsigned expected;
    };
    // Empty or non-numeric text falls back to the new project's value: Edit1 "" and "x" give 2,
    // and Edit8 "abc" gives 5. A leading space is accepted, and Edit6 is a two-byte field that
    // holds 65535.
    const Case cases[] = {
        {"Edit1", "", 2},          {"Edit1", "x", 2},  {"Edit1", "0", 0},
        {"Edit1", "255", 255},     {"Edit5", " 9", 9}, {"Edit6", "3601", 3601},
        {"Edit6", "65535", 65535}, {"Edit7", "4", 4},  {"Edit8", "abc", 5},
        {"Edit10", "12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.text + '"');
        auto block = NewProjectBlock();
        const ProjectBlock before = *block;
        auto entries = SafetyFieldsOf(*block);
        const auto index = FieldIndex(c.control);
        entries.texts[index] = c.text;
        // None of these texts is a refusal, so SafetyFieldsRefusal must find nothing before the
        // take-over.
        EXPECT_EQ(SafetyFieldsRefusal(entries), std::nullopt);
        ASSERT_TRUE(TakeOverSafetyFields(*block, entries));
        const auto& field = kSafetyTextFields[index];
        // A field whose limit exceeds 255 spans two bytes read by ReadU16; every other field is
        // one byte.
        EXPECT_EQ(field.limit > 255 ? ReadU16(*block, field.offset) : (*block)[field.offset],
                  c.expected);
        // Nothing else changes: the bytes of the other fields are as they were.
        auto other = *block;
        // Putting back the tested field's own bytes leaves a copy that can differ from before only
        // in some other field's bytes.
        other[field.offset] = before[field.offset];
        if (field.limit > 255)
            other[field.offset + 1] = before[field.offset + 1];
        EXPECT_TRUE(other == before);
    }
}

TEST(TakeOverSafetyFields, ANumberOutsideItsFieldIsRefusedByNameAndNothingIsStored)
{
    struct Case {
        const char* control; // nullptr: the ВПУ time, switched on
        const char* text;
        const char* refusal;
    };
    // Each refusal names the field's label and its range, and the ВПУ range starts at 5. A text
    // that is too long, such as "9999…", counts as out of range, while "5x" is reported as not an
    // integer.
    const Case cases[] = {
        {"Edit1", "256", "«Минимальная длительность красного сигнала, с»: допустимо от 0 до 255"},
        {"Edit2", "300", "«Длительность желтого, с»: допустимо от 0 до 255"},
        {"Edit2", "-3", "«Длительность желтого, с»: допустимо от 0 до 255"},
        {"Edit6", "70000", "«Максимальная длительность фазы, с»: допустимо от 0 до 65535"},
        {"Edit6", "-1", "«Максимальная длительность фазы, с»: допустимо от 0 до 65535"},
        {"Edit9", "1000", "«Кол-во попыток перезапуска»: допустимо от 0 до 255"},
        {"Edit10", "99999999999999999999", "«Время очистки аварий, минут»: допустимо от 0 до 255"},
        {nullptr, "300", "«Минимальное время фазы для ВПУ, c»: допустимо от 5 до 255"},
        {nullptr, "4", "«Минимальное время фазы для ВПУ, c»: допустимо от 5 до 255"},
        {nullptr, "5x", "«5x» не является допустимым целым числом"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control ? c.control : "ВПУ") + " \"" + c.text + '"');
        auto block = NewProjectBlock();
        const ProjectBlock before = *block;
        auto entries = SafetyFieldsOf(*block);
        // A good value and a new filling item are set beside the bad one, so the test shows that a
        // refusal drops them too.
        entries.texts[FieldIndex("Edit3")] = "4"; // a good value beside the refused one
        entries.fillItem = 1;
        if (c.control) {
            entries.texts[FieldIndex(c.control)] = c.text;
        } else {
            entries.vpuEnabled = true;
            entries.vpuText = c.text;
        }
        EXPECT_EQ(SafetyFieldsRefusal(entries), std::optional<std::string>(c.refusal));
        EXPECT_FALSE(TakeOverSafetyFields(*block, entries));
        // A refused take-over leaves every byte of the block as it was.
        EXPECT_TRUE(*block == before);
    }
}

TEST(TakeOverSafetyFields, TheVpuTimeIsStoredWhenEnabledAndZeroOtherwise)
{
    auto block = NewProjectBlock();
    auto entries = SafetyFieldsOf(*block);
    entries.vpuEnabled = true;
    entries.vpuText = "5";
    ASSERT_TRUE(TakeOverSafetyFields(*block, entries));
    EXPECT_EQ((*block)[project::kMinPhaseVpu], 5);
    entries.vpuText = "200";
    ASSERT_TRUE(TakeOverSafetyFields(*block, entries));
    EXPECT_EQ((*block)[project::kMinPhaseVpu], 200);
    // Once the ВПУ time is switched off, 0 is stored whatever text it holds.
    entries.vpuEnabled = false;
    ASSERT_TRUE(TakeOverSafetyFields(*block, entries));
    EXPECT_EQ((*block)[project::kMinPhaseVpu], 0);
}

TEST(VpuTimeText, EmptyReadsFiveAndNumbersAreShownAsTheyAre)
{
    struct Case {
        const char* typed;
        std::optional<std::string> shown;
    };
    // VpuTimeText only turns empty into "5" and drops leading zeros ("007" becomes "7"). It keeps
    // negative and out-of-range numbers as typed and returns nullopt for non-integers such as "x"
    // and "1.5".
    const Case cases[] = {
        {"", "5"},
        {"2", "2"},
        {"0", "0"},
        {"-7", "-7"},
        {"5", "5"},
        {"17", "17"},
        {"255", "255"},
        {"300", "300"},
        {"007", "7"},
        {"x", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VpuTimeText(c.typed), c.shown) << '"' << c.typed << '"';
}
