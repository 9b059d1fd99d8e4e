/*
 * Reads the texts of a phase panel's fields into a phase record and describes what changed between
 * two records. StorePhaseEdit leaves a byte as it is whenever its field gives no usable value.
 * DescribePhaseEdit reads the same fields from both records and names only the ones that differ.
 */
#include "editor/PhaseEdit.h"

// Std
#include <charconv>

using namespace layout;

// Trims spaces, drops one leading '+', and requires the rest to parse as a whole int. For example
// " +42 " gives 42, while "", "   ", "4 2", "12a" and out-of-range numbers give -1. A '-' sign
// parses, so "-5" gives -5, which the callers below treat as no value.
int PanelFieldValue(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // When the text is all spaces or empty, both finds return npos.
    if (first == std::string_view::npos)
        return -1;
    text = text.substr(first, last - first + 1);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

namespace {

// A negative index, meaning no usable selection, leaves the record's byte unchanged.
void StoreListIndex(Bytes record, std::size_t offset, int index)
{
    if (index >= 0)
        record[offset] = static_cast<std::uint8_t>(index);
}

} // namespace

void StorePhaseEdit(Bytes record, int direction, const PhaseEditFields& fields)
{
    // Zero or an unparsable field keeps the stored basic time. A larger number wraps to 16 bits,
    // so 70000 is stored as 4464.
    if (const int value = PanelFieldValue(fields.basicTime); value > 0)
        WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(value % 65536));

    // A view of the edited direction's extra times, which the loop below writes into.
    const auto extraTimes = ExtraTimes(record, direction);
    const std::pair<const std::string&, std::size_t> extras[] = {
        {fields.greenExtra1, phase::kGreenExtra1},
        {fields.greenExtra2, phase::kGreenExtra2},
        {fields.redExtra, phase::kRedExtra},
    };
    // Extra times accept zero, unlike the basic and minimum times. Each is kept to one byte, so
    // 300 becomes 44.
    for (const auto& [text, which] : extras)
        if (const int value = PanelFieldValue(text); value >= 0)
            extraTimes[which] = static_cast<std::uint8_t>(value % 256);

    if (const int value = PanelFieldValue(fields.minTime); value > 0)
        WriteU16(record, phase::kMinTime, static_cast<std::uint16_t>(value % 65536));

    // List positions are stored as raw single bytes.
    StoreListIndex(record, phase::kType, fields.type);
    StoreListIndex(record, phase::kTemplate, fields.templateIndex);
    StoreListIndex(record, phase::kRequest1, fields.request1);
    StoreListIndex(record, phase::kRequest2, fields.request2);
}

// Reads each field of the table from both records with the same reader. Fields whose values are
// equal are skipped, and the rest are joined with ", ". Records that differ in no listed field
// give an empty string.
std::string DescribePhaseEdit(ConstBytes before, ConstBytes after, int direction)
{
    enum class Shown { Number, TypeName, OfDirection };
    struct Field {
        const char* name;
        int (*read)(ConstBytes record, int direction);
        Shown shown = Shown::Number;
    };
    // The table's order is the order of the text. The template is shown 1-based, so a stored 0
    // reads as 1.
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
        // A type code within kPhaseTypeTexts shows its text. Any other code shows as a number.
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
        // For example, a basic time going from 20 to 25 adds the field's name followed by " 20 →
        // 25".
        text += ' ' + valueText(shown, from) + " → " + valueText(shown, to);
    }
    return text;
}
