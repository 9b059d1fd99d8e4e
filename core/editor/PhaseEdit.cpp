/*
 * Turns the phase edit panel's fields into bytes of a phase record, tells whether a phase's
 * transitions still fit the controller, and words the difference between two phase records.
 * StorePhaseEdit checks every number field before it writes anything, then writes the two times,
 * the direction's extra times and the list indices. TransitionStepRefusal runs the takt
 * computation over each transition of the program and asks LongSteps about it. DescribePhaseEdit
 * reads both records through one table of readers, so a field added to that table is both compared
 * and named.
 */
#include "editor/PhaseEdit.h"

// lib
#include "editor/Takts.h"
#include "params/WholeNumber.h"

using namespace layout;

namespace {

// The two times are written as 16-bit words and the extra times as single bytes, so a parsed
// number above these limits would wrap when cast.
constexpr long long kMaxTime = 65535;
constexpr long long kMaxExtraTime = 255;

// A number field of the panel, by the label the panel gives it.
struct NumberField {
    const char* label;
    const std::string& text;
    long long minimum;
    long long maximum;
};

// A negative index is the -1 of a list that shows no item, so the stored byte stays as it was
// read.
void StoreListIndex(Bytes record, std::size_t offset, int index)
{
    if (index >= 0)
        record[offset] = static_cast<std::uint8_t>(index);
}

} // namespace

std::optional<std::string> StorePhaseEdit(Bytes record, int direction,
                                          const PhaseEditFields& fields)
{
    const NumberField basicTime{"Основное время Тосн, с", fields.basicTime, 1, kMaxTime};
    const NumberField minTime{"Минимальное время Тмин, с", fields.minTime, 1, kMaxTime};
    const NumberField extras[] = {
        {"Зеленый доп. 1", fields.greenExtra1, 0, kMaxExtraTime},
        {"Зеленый доп. 2", fields.greenExtra2, 0, kMaxExtraTime},
        {"Красный доп.", fields.redExtra, 0, kMaxExtraTime},
    };
    // The whole loop runs before the first write, so a refusal leaves the record as it was. A
    // field whose text is no whole number passes here and keeps its stored value later.
    for (const NumberField& field : {basicTime, minTime, extras[0], extras[1], extras[2]}) {
        const auto value = ParseWholeNumber(field.text);
        if (value && (*value < field.minimum || *value > field.maximum))
            return OutOfRangeText(field.label, field.minimum, field.maximum);
    }
    // Gives the typed time, or the stored one for a field that holds no number. The cast cannot
    // wrap, because a parsed value was already kept within 1..65535.
    const auto timeOf = [&record](const NumberField& field, std::size_t offset) {
        const auto value = ParseWholeNumber(field.text);
        return value ? static_cast<std::uint16_t>(*value) : ReadU16(record, offset);
    };
    const std::uint16_t basic = timeOf(basicTime, phase::kBasicTime);
    const std::uint16_t minimum = timeOf(minTime, phase::kMinTime);
    // The comparison uses these merged values. With Тосн left as a non-number (20 stored) and Тмин
    // typed as 25, the edit is refused, naming 20 and 25.
    if (basic < minimum)
        return "«" + std::string(basicTime.label) + "» " + std::to_string(basic) + " меньше, чем «"
               + minTime.label + "» " + std::to_string(minimum)
               + ": основное время не может быть короче минимального";

    WriteU16(record, phase::kBasicTime, basic);
    WriteU16(record, phase::kMinTime, minimum);
    // Only the edited direction's extra times take the panel's values.
    const auto extraTimes = ExtraTimes(record, direction);
    const std::size_t extraOffsets[] = {phase::kGreenExtra1, phase::kGreenExtra2, phase::kRedExtra};
    for (std::size_t i = 0; i < std::size(extras); ++i)
        if (const auto value = ParseWholeNumber(extras[i].text))
            extraTimes[extraOffsets[i]] = static_cast<std::uint8_t>(*value);

    StoreListIndex(record, phase::kType, fields.type);
    StoreListIndex(record, phase::kTemplate, fields.templateIndex);
    StoreListIndex(record, phase::kRequest1, fields.request1);
    StoreListIndex(record, phase::kRequest2, fields.request2);
    return std::nullopt;
}

std::optional<std::string> TransitionStepRefusal(const ProjectBlock& block, ConstBytes program,
                                                 int phase)
{
    std::optional<std::string> refusal;
    // Every transition of the program is computed. Only the first one that starts or ends at the
    // phase and holds a long step is worded; later visits return at once.
    ForEachTransition(block, program, [&](int from, int to, const Transition& transition) {
        if (refusal || (from != phase && to != phase))
            return;
        const auto steps = LongSteps(transition);
        if (steps.empty())
            return;
        // Phases and the direction are shown counted from 1. Only the first long step in
        // LongSteps' order (lowest direction, earliest) is named.
        refusal = "Переход от фазы " + std::to_string(from + 1) + " к фазе "
                  + std::to_string(to + 1) + " длится " + std::to_string(transition.duration)
                  + " с, и шаг направления " + std::to_string(steps.front().direction + 1)
                  + " в нем длиннее, чем может храниться: шаг пром. такта не больше "
                  + std::to_string(kMaxStepSeconds) + " с";
    });
    return refusal;
}

std::string DescribePhaseEdit(ConstBytes before, ConstBytes after, int direction)
{
    enum class Shown { Number, TypeName, OfDirection };
    struct Field {
        const char* name;
        int (*read)(ConstBytes record, int direction);
        Shown shown = Shown::Number;
    };
    // Each reader turns a record into an int, so before and after compare alike. The template is
    // shown counted from 1; the request bytes are shown as stored.
    static constexpr Field kFields[] = {
        {"Тосн", [](ConstBytes r, int) { return int(ReadU16(r, phase::kBasicTime)); }},
        {"Тмин", [](ConstBytes r, int) { return int(ReadU16(r, phase::kMinTime)); }},
        {"Тип", [](ConstBytes r, int) { return int(r[phase::kType]); }, Shown::TypeName},
        {"Шаблон", [](ConstBytes r, int) { return r[phase::kTemplate] + 1; }},
        {"Зеленый доп. 1",
         [](ConstBytes r, int d) { return int(ExtraTimes(r, d)[phase::kGreenExtra1]); },
         Shown::OfDirection},
        {"Зеленый доп. 2",
         [](ConstBytes r, int d) { return int(ExtraTimes(r, d)[phase::kGreenExtra2]); },
         Shown::OfDirection},
        {"Красный доп.",
         [](ConstBytes r, int d) { return int(ExtraTimes(r, d)[phase::kRedExtra]); },
         Shown::OfDirection},
        {"ТВП 1", [](ConstBytes r, int) { return int(r[phase::kRequest1]); }},
        {"ТВП 2", [](ConstBytes r, int) { return int(r[phase::kRequest2]); }},
    };
    // A type as the panel's list names it; a code no list names as its number.
    const auto valueText = [](Shown shown, int value) {
        if (shown == Shown::TypeName && value >= 0 && std::size_t(value) < kPhaseTypeTexts.size())
            return std::string(kPhaseTypeTexts[std::size_t(value)]);
        return std::to_string(value);
    };
    std::string text;
    for (const auto& [name, read, shown] : kFields) {
        const int from = read(before, direction);
        const int to = read(after, direction);
        if (from == to)
            continue;
        if (!text.empty())
            text += ", ";
        text += name;
        // The extra times are the edited direction's own.
        if (shown == Shown::OfDirection)
            text += " (напр. " + std::to_string(direction + 1) + ')';
        // A change of green extra 1 of direction index 2 from 4 to 6 reads as "Зеленый доп. 1
        // (напр. 3) 4 → 6".
        text += ' ' + valueText(shown, from) + " → " + valueText(shown, to);
    }
    return text;
}
