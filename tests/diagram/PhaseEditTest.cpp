// lib
#include "editor/PhaseEdit.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

// A phase record as a file may hold it: Тосн 20, Тмин 3, direction 3's extras 7, 9, 8.
std::array<std::uint8_t, phase::kRecordSize> PhaseFixture()
{
    std::array<std::uint8_t, phase::kRecordSize> bytes{};
    // WriteNewPhaseRecord supplies the defaults Тосн 10 and Тмин 3, as the description test below
    // shows, so only Тосн has to be overwritten to reach the fixture's 20.
    WriteNewPhaseRecord(bytes);
    WriteU16(bytes, phase::kBasicTime, 20);
    // ExtraTimes returns a writable view into the array, so the three assignments below land in
    // the bytes of direction index 3; the panel counts directions from 1, as "напр. 3" for index 2
    // shows below.
    const auto extras = ExtraTimes(Bytes(bytes), 3);
    extras[phase::kGreenExtra1] = 7;
    extras[phase::kGreenExtra2] = 9;
    extras[phase::kRedExtra] = 8;
    // A nonzero second request lets the first test check that a list left at -1 keeps its byte.
    bytes[phase::kRequest2] = 1;
    return bytes;
}

} // namespace

TEST(PhaseEditTest, StoresNumbersAndListsAndKeepsFieldsThatHoldNoNumber)
{
    auto bytes = PhaseFixture();
    // Bytes views the array, so the reads below see what StorePhaseEdit wrote into it.
    const Bytes record(bytes);
    // The fields are, in order, Тосн, Тмин, green extra 1, green extra 2 and red extra as typed
    // text, then type, template, request 1 and request 2 as list indices; nullopt means the edit
    // was stored.
    EXPECT_EQ(StorePhaseEdit(record, 3, {" 65535 ", "+5", "255", "x", "", 2, 4, 1, -1}),
              std::nullopt);
    // Spaces around the number are accepted, and 65535 is the top of Тосн's range of 1 to 65535.
    EXPECT_EQ(ReadU16(record, phase::kBasicTime), 65535);
    // A leading plus sign is read as part of the number.
    EXPECT_EQ(ReadU16(record, phase::kMinTime), 5);
    const auto extras = ExtraTimes(record, 3);
    EXPECT_EQ(extras[phase::kGreenExtra1], 255);
    EXPECT_EQ(extras[phase::kGreenExtra2], 9) << "not a number";
    EXPECT_EQ(extras[phase::kRedExtra], 8) << "empty";
    EXPECT_EQ(record[phase::kType], 2);
    EXPECT_EQ(record[phase::kTemplate], 4);
    EXPECT_EQ(record[phase::kRequest1], 1);
    EXPECT_EQ(record[phase::kRequest2], 1) << "a list that shows no item keeps the byte";
    // Only the edited direction's extras change; every other direction keeps the zeros the fixture
    // left in it.
    for (int d = 0; d < kMaxDirections; ++d)
        for (const std::uint8_t extra : ExtraTimes(record, d))
            EXPECT_TRUE(d == 3 || extra == 0) << "other directions' extras, direction " << d;
}

// Nothing wraps: a number beyond its field is refused, naming the field and its range, and the
// record keeps every byte; so is a basic time below the minimum time.
TEST(PhaseEditTest, RefusesNumbersBeyondTheirFieldsAndABasicTimeBelowTheMinimum)
{
    // Each case gives the typed fields and the exact refusal. In the last case "x" keeps the
    // stored Тосн 20, and that stored value is what the typed Тмин 21 is compared with.
    const struct {
        const char* name;
        PhaseEditFields fields;
        std::string refusal;
    } cases[] = {
        {"Тосн 99999",
         {"99999", "3", "0", "0", "0", 0, 0, 0, 0},
         "«Основное время Тосн, с»: допустимо от 1 до 65535"},
        {"Тосн 65536",
         {"65536", "3", "0", "0", "0", 0, 0, 0, 0},
         "«Основное время Тосн, с»: допустимо от 1 до 65535"},
        {"Тосн 0",
         {"0", "3", "0", "0", "0", 0, 0, 0, 0},
         "«Основное время Тосн, с»: допустимо от 1 до 65535"},
        {"Тосн of 11 digits",
         {"99999999999", "3", "0", "0", "0", 0, 0, 0, 0},
         "«Основное время Тосн, с»: допустимо от 1 до 65535"},
        {"Тмин 70000",
         {"20", "70000", "0", "0", "0", 0, 0, 0, 0},
         "«Минимальное время Тмин, с»: допустимо от 1 до 65535"},
        {"Тмин -1",
         {"20", "-1", "0", "0", "0", 0, 0, 0, 0},
         "«Минимальное время Тмин, с»: допустимо от 1 до 65535"},
        {"green extra 1 of 300",
         {"20", "3", "300", "0", "0", 0, 0, 0, 0},
         "«Зеленый доп. 1»: допустимо от 0 до 255"},
        {"green extra 2 of 256",
         {"20", "3", "0", "256", "0", 0, 0, 0, 0},
         "«Зеленый доп. 2»: допустимо от 0 до 255"},
        {"red extra of -2",
         {"20", "3", "0", "0", "-2", 0, 0, 0, 0},
         "«Красный доп.»: допустимо от 0 до 255"},
        {"Тосн below Тмин",
         {"4", "5", "0", "0", "0", 0, 0, 0, 0},
         "«Основное время Тосн, с» 4 меньше, чем «Минимальное время Тмин, с» 5: основное время "
         "не может быть короче минимального"},
        {"Тмин above the stored Тосн",
         {"x", "21", "0", "0", "0", 0, 0, 0, 0},
         "«Основное время Тосн, с» 20 меньше, чем «Минимальное время Тмин, с» 21: основное "
         "время не может быть короче минимального"},
    };
    // Each case starts from a fresh fixture and compares the whole array. A refusal that still
    // wrote one field, such as Тмин 5 in the Тосн-below-Тмин case, therefore fails the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = PhaseFixture();
        const auto before = bytes;
        EXPECT_EQ(StorePhaseEdit(bytes, 3, c.fields), c.refusal);
        EXPECT_EQ(bytes, before) << "nothing is stored";
    }
}

TEST(PhaseEditTest, TheHistoryNameSaysWhatChangedInTheWordsOfThePanel)
{
    std::array<std::uint8_t, phase::kRecordSize> before{};
    WriteNewPhaseRecord(before);
    auto after = before;
    // Equal records describe to an empty string.
    EXPECT_EQ(DescribePhaseEdit(before, after, 2), "");

    WriteU16(after, phase::kBasicTime, 25);
    after[phase::kType] = 1;
    ExtraTimes(Bytes(after), 2)[phase::kGreenExtra2] = 4;
    // Each changed field becomes "label old → new", and the parts are joined by ", " in the order
    // Тосн, Тип, extras. The default type shows as Фиксированная and code 1 as Комбинированная,
    // and an extra carries its direction counted from 1.
    EXPECT_EQ(DescribePhaseEdit(before, after, 2),
              "Тосн 10 → 25, Тип Фиксированная → Комбинированная, Зеленый доп. 2 (напр. 3) 0 → 4");

    after = before;
    after[phase::kType] = 7; // a code from a foreign file
    // A type code with no name is printed as its number.
    EXPECT_EQ(DescribePhaseEdit(before, after, 0), "Тип Фиксированная → 7");
}

// A transition step longer than a step can store is refused, whether it is a direction's own
// sequence or the single step of a direction that keeps its state through a long transition.
TEST(TransitionStepRefusal, RefusesAnEditThatMakesAStepLongerThan255Seconds)
{
    // Each case sets the direction count and two extras of direction index 1 in phase index 1 of
    // program 1 in a new project, then expects either no refusal or the exact text.
    const struct {
        const char* name;
        int directions; // the third keeps red in both phases
        int greenExtra2; // of phase 2, direction 2
        int redExtra; // of phase 2, direction 2
        std::optional<std::string> refusal;
    } cases[] = {
        {"every step fits", 3, 200, 40, std::nullopt},
        {"a long transition whose steps all fit", 2, 250, 0, std::nullopt},
        {"the unchanged direction's single step", 3, 250, 0,
         "Переход от фазы 2 к фазе 1 длится 256 с, и шаг направления 3 в нем длиннее, чем может "
         "храниться: шаг пром. такта не больше 255 с"},
        {"the opening direction's red", 2, 0, 255,
         "Переход от фазы 2 к фазе 1 длится 261 с, и шаг направления 1 в нем длиннее, чем может "
         "храниться: шаг пром. такта не больше 255 с"},
    };
    // Both refusals report a transition 6 s longer than the edited extra: 250 → 256 and 255 → 261.
    // With two directions the same 250 fits, but a third direction that keeps red has the whole
    // 256 s as one step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store per case keeps one case's extras and direction count out of the next.
        auto store = std::make_unique<ProjectStore>();
        store->NewProject();
        auto& ring = store->current();
        ring.project[project::kDirectionCount] = static_cast<std::uint8_t>(c.directions);
        const auto program = ProgramBytes(ring.programs, 0);
        const auto extras = ExtraTimes(PhaseRecord(program, 1), 1);
        extras[phase::kGreenExtra2] = static_cast<std::uint8_t>(c.greenExtra2);
        extras[phase::kRedExtra] = static_cast<std::uint8_t>(c.redExtra);
        EXPECT_EQ(TransitionStepRefusal(ring.project, program, 1), c.refusal);
        // Asking from phase index 0 as well shows that the refusal follows the transition,
        // whichever of its two phases is asked about.
        EXPECT_EQ(TransitionStepRefusal(ring.project, program, 0), c.refusal)
            << "the phase the transition leads to";
    }
}
