#pragma once

// lib
#include "model/PhaseTypes.h"
#include "model/Structures.h"

// Std
#include <array>
#include <optional>
#include <string>
#include <string_view>

// What the phase edit panel shows when "OK" is pressed: the texts of its number fields and the
// indices of its lists (-1 when a list shows no item).
struct PhaseEditFields {
    std::string basicTime; // Тосн
    std::string minTime; // Тмин
    std::string greenExtra1; // of the edited direction
    std::string greenExtra2;
    std::string redExtra;
    int type = 0;
    int templateIndex = 0;
    int request1 = 0;
    int request2 = 0;
};

// Stores the fields into a phase record for direction `direction` (0..31): each number field
// that holds a whole number, and every list. A number field whose text is no number keeps the
// stored value; a list that shows no item (a byte beyond its items, read from a file) keeps the
// stored byte. Returns the refusal, naming the field (UTF-8), and stores nothing when a number
// lies outside its field (Тосн and Тмин 1..65535, extra times 0..255) or Тосн would be below
// Тмин: a value must never wrap into another one.
[[nodiscard]] std::optional<std::string> StorePhaseEdit(layout::Bytes record, int direction,
                                                        const PhaseEditFields& fields);

// Why the program cannot take an edit of phase `phase`: a transition into or out of that phase
// would hold a step longer than kMaxStepSeconds, which the controller cannot store, naming the
// transition and the limit (UTF-8). Empty when every step fits.
[[nodiscard]] std::optional<std::string>
TransitionStepRefusal(const ProjectBlock& block, layout::ConstBytes program, int phase);

// The fields of a phase record that differ between before and after, as "Тосн 20 → 25, Тмин
// 3 → 5" (UTF-8; direction-dependent times of `direction`); empty when none differs.
[[nodiscard]] std::string DescribePhaseEdit(layout::ConstBytes before, layout::ConstBytes after,
                                            int direction);
