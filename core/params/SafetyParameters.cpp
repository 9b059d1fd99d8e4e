#include "params/SafetyParameters.h"

// lib
#include "params/WholeNumber.h"

// Std
#include <algorithm>

namespace {

using namespace layout;

unsigned ReadField(const ProjectBlock& block, const SafetyTextField& field)
{
    return field.limit > 255 ? ReadU16(block, field.offset) : block[field.offset];
}

void TakeOverTextField(ProjectBlock& block, const SafetyTextField& field, std::string_view text)
{
    const auto number = ParseWholeNumber(text);
    if (!number || *number < 0)
        return;
    const auto value = static_cast<std::uint16_t>(std::min<long long>(*number, field.limit));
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
    entries.fillItem = fill < kIntermediateFillItems ? fill : -1;
    entries.tramGreenTaktOff = block[project::kTramGreenTakt] != 0;
    entries.vpuEnabled = block[project::kMinPhaseVpu] != 0;
    entries.vpuText = std::to_string(block[project::kMinPhaseVpu]);
    return entries;
}

bool TakeOverSafetyFields(ProjectBlock& block, const SafetyFieldEntries& entries)
{
    // The fields are independent bytes, so only the ВПУ time, which can stop the take-over,
    // needs its place at the end.
    for (std::size_t i = 0; i < kSafetyTextFields.size(); ++i)
        TakeOverTextField(block, kSafetyTextFields[i], entries.texts[i]);
    if (entries.fillItem >= 0 && entries.fillItem < kIntermediateFillItems)
        block[project::kIntermediateFill] = static_cast<std::uint8_t>(entries.fillItem);
    if (!entries.vpuEnabled) {
        block[project::kMinPhaseVpu] = 0;
        return true;
    }
    const auto vpu = ParseWholeNumber(entries.vpuText);
    if (!vpu)
        return false;
    const auto time = std::clamp<long long>(*vpu, kMinVpuTime, kMaxVpuTime);
    block[project::kMinPhaseVpu] = static_cast<std::uint8_t>(time);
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
    return std::to_string(std::clamp<long long>(*number, kMinVpuTime, kMaxVpuTime));
}
