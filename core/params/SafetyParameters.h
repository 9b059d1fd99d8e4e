#pragma once

// lib
#include "model/Structures.h"

// Std
#include <array>
#include <optional>
#include <string>
#include <string_view>

// One numeric edit field of the tabs "Время пром." and "Аварии" and the stored value it shows.
struct SafetyTextField {
    const char* control; // object name of the edit field
    std::size_t offset; // in the project block
    std::uint16_t limit; // the largest value the stored field holds
    const char* label; // the caption beside the field, UTF-8; the printed sheet uses it too
};

// The numeric edit fields, Edit1..Edit10.
inline constexpr std::array<SafetyTextField, 10> kSafetyTextFields{{
    {"Edit1", layout::project::kMinRed, 255, "Минимальная длительность\nкрасного сигнала, с"},
    {"Edit2", layout::project::kYellow, 255, "Длительность желтого, с"},
    {"Edit3", layout::project::kRedYellow, 255, "Длительность\nкрасно-желтого, с"},
    {"Edit4", layout::project::kGreenFlashing, 255, "Длительность\nзеленого-мигающего, с"},
    {"Edit5", layout::project::kMinGreen, 255, "Минимальная длительность\nзеленого сигнала, с"},
    {"Edit6", layout::project::kMaxPhase, 65535, "Максимальная\nдлительность фазы, с"}, // uint16
    {"Edit7", layout::project::kAllRedDuration, 255, "Длительность режима КК (Кругом Красный )"},
    {"Edit8", layout::project::kRestartInterval, 255, "Интервал перезапуска ДК, с"},
    {"Edit9", layout::project::kRestartAttempts, 255, "Кол-во попыток перезапуска"},
    {"Edit10", layout::project::kFailureClearing, 255, "Время очистки аварий, минут"},
}};

// The filling of intermediate takts is chosen from two items, "Красный" (0) and "Зеленый" (1).
inline constexpr int kIntermediateFillItems = 2;

// The minimal phase time for ВПУ: 0 when not set, else 5..255.
inline constexpr int kMinVpuTime = 5;
inline constexpr int kMaxVpuTime = 255;
inline constexpr const char* kVpuTimeLabel = "Минимальное время фазы для ВПУ, c";

// What the two tabs show: the texts of the numeric fields and the state of the other controls.
struct SafetyFieldEntries {
    std::array<std::string, kSafetyTextFields.size()> texts; // in the order of kSafetyTextFields
    int fillItem = 0; // -1 when a stored value names no item
    bool tramGreenTaktOff = false;
    bool vpuEnabled = false;
    std::string vpuText; // before the ВПУ field applies its own rule
};

// The entries that show the stored values of a block.
[[nodiscard]] SafetyFieldEntries SafetyFieldsOf(const ProjectBlock& block);

// Why the entries cannot be taken over, naming the field: the first whole number outside its
// field's range (0 up to what the stored field holds; an enabled ВПУ time 5..255), or an enabled
// ВПУ time that is not a whole number. Empty when they can. A numeric field whose text is no
// whole number (an emptied field) is no refusal: it keeps the stored value.
[[nodiscard]] std::optional<std::string> SafetyFieldsRefusal(const SafetyFieldEntries& entries);

// Takes the entries over into the block, all or nothing: returns false and stores nothing when
// SafetyFieldsRefusal refuses them. A numeric field whose text is no whole number keeps the
// stored value; the filling keeps its value when no item is chosen.
[[nodiscard]] bool TakeOverSafetyFields(ProjectBlock& block, const SafetyFieldEntries& entries);

// The switch "Отключить зеленый пром. такт трамвайного светофора", which takes effect at once.
void SetTramGreenTaktOff(ProjectBlock& block, bool off);

// The ВПУ field's rule: an empty text reads 5 and a whole number is shown in decimal, whether it
// fits or not (a time outside 5..255 is refused when saved, never brought into the range
// unseen). Empty when the text is not a whole number; it then stays as typed.
[[nodiscard]] std::optional<std::string> VpuTimeText(std::string_view typed);
