/*
 * Converts the numeric and switch settings of two tabs between the project block and the texts and
 * states their controls show. SafetyFieldsOf reads the stored bytes into entries.
 * SafetyFieldsRefusal validates the entries. TakeOverSafetyFields writes them back only after that
 * validation passes, so a refused set stores nothing. The ВПУ time has its own rules: 0 means not
 * set, and an enabled time must be 5..255.
 */
#include "params/SafetyParameters.h"

// lib
#include "params/WholeNumber.h"

// Std
#include <algorithm>

namespace {

using namespace layout;

unsigned ReadField(const ProjectBlock& block, const SafetyTextField& field)
{
    // A limit above 255 marks the one two-byte field (Edit6, limit 65535). Every other field is
    // read as a single byte.
    return field.limit > 255 ? ReadU16(block, field.offset) : block[field.offset];
}

// A label as one line of a message: the window breaks some labels over two lines.
std::string OneLine(std::string_view label)
{
    std::string line(label);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

void TakeOverTextField(ProjectBlock& block, const SafetyTextField& field, std::string_view text)
{
    // A text that is no whole number leaves the stored value untouched. The range was already
    // checked by SafetyFieldsRefusal in TakeOverSafetyFields, so the narrowing casts below do not
    // wrap.
    const auto number = ParseWholeNumber(text);
    if (!number)
        return;
    const auto value = static_cast<std::uint16_t>(*number);
    if (field.limit > 255)
        WriteU16(block, field.offset, value);
    else
        block[field.offset] = static_cast<std::uint8_t>(value);
}

} // namespace

SafetyFieldEntries SafetyFieldsOf(const ProjectBlock& block)
{
    SafetyFieldEntries entries;
    for (std::size_t i = 0; i < kSafetyTextFields.size(); ++i)
        entries.texts[i] = std::to_string(ReadField(block, kSafetyTextFields[i]));
    const int fill = block[project::kIntermediateFill];
    // A stored fill byte of 2 or more names no item of the two-item choice, so it shows as -1.
    entries.fillItem = fill < kIntermediateFillItems ? fill : -1;
    entries.tramGreenTaktOff = block[project::kTramGreenTakt] != 0;
    entries.vpuEnabled = block[project::kMinPhaseVpu] != 0;
    // A time that is not set shows the least one, ready to be switched on.
    const int vpu = block[project::kMinPhaseVpu];
    entries.vpuText = std::to_string(vpu == 0 ? kMinVpuTime : vpu);
    return entries;
}

std::optional<std::string> SafetyFieldsRefusal(const SafetyFieldEntries& entries)
{
    for (std::size_t i = 0; i < kSafetyTextFields.size(); ++i) {
        const auto& field = kSafetyTextFields[i];
        const auto number = ParseWholeNumber(entries.texts[i]);
        // Unparsable text passes this check, and only a parsed number outside 0..limit refuses.
        // For example, 300 in Edit2 returns its label on one line with the range 0 to 255.
        if (number && (*number < 0 || *number > field.limit))
            return OutOfRangeText(OneLine(field.label), 0, field.limit);
    }
    // A disabled ВПУ time is not checked at all, whatever its text holds.
    if (!entries.vpuEnabled)
        return std::nullopt;
    const auto vpu = ParseWholeNumber(entries.vpuText);
    if (!vpu)
        return "«" + entries.vpuText + "» не является допустимым целым числом";
    if (*vpu < kMinVpuTime || *vpu > kMaxVpuTime)
        return OutOfRangeText(kVpuTimeLabel, kMinVpuTime, kMaxVpuTime);
    return std::nullopt;
}

bool TakeOverSafetyFields(ProjectBlock& block, const SafetyFieldEntries& entries)
{
    // Validation runs before any write, so a refusal leaves the block exactly as it was.
    if (SafetyFieldsRefusal(entries))
        return false;
    for (std::size_t i = 0; i < kSafetyTextFields.size(); ++i)
        TakeOverTextField(block, kSafetyTextFields[i], entries.texts[i]);
    if (entries.fillItem >= 0 && entries.fillItem < kIntermediateFillItems)
        block[project::kIntermediateFill] = static_cast<std::uint8_t>(entries.fillItem);
    if (!entries.vpuEnabled) {
        // A disabled ВПУ time is stored as 0, the not-set value.
        block[project::kMinPhaseVpu] = 0;
        return true;
    }
    // With ВПУ enabled, the refusal check has already rejected a non-number and anything outside
    // 5..255, so the parsed value exists here and fits in a byte.
    block[project::kMinPhaseVpu] = static_cast<std::uint8_t>(*ParseWholeNumber(entries.vpuText));
    return true;
}

void SetTramGreenTaktOff(ProjectBlock& block, bool off)
{
    block[project::kTramGreenTakt] = off ? 1 : 0;
}

std::optional<std::string> VpuTimeText(std::string_view typed)
{
    if (typed.empty())
        return std::to_string(kMinVpuTime);
    const auto number = ParseWholeNumber(typed);
    if (!number)
        return std::nullopt;
    // The number is re-rendered in decimal, so " +007 " becomes "7" and 300 stays "300" for the
    // save check to refuse.
    return std::to_string(*number);
}
