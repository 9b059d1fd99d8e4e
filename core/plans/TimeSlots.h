#pragma once

// lib
#include "model/Structures.h"
#include "model/TimeOfDay.h"

// Std
#include <cstdint>
#include <string>
#include <vector>

// What a time slot runs: a program, or one of the special modes.
enum class SlotMode {
    Program, // the slot's program (mode byte 0, and any value the modes below do not name)
    YellowFlashing, // "ЖМ", mode byte 1
    SignalsOff, // "ОС", mode byte 2
    AllRed, // "КК", mode byte 3
};

// Mode bytes 1..3 name a special mode; any other value runs the slot's program.
[[nodiscard]] SlotMode SlotModeOf(std::uint8_t stored);

// One time slot of a day plan, as stored.
struct TimeSlot {
    int index = 0; // 0..31, shown as 1..32
    std::uint8_t program = 0; // program index, meaningful when the mode runs a program
    std::uint8_t mode = 0;
    std::uint32_t start = 0; // seconds after midnight; foreign data may hold 86400 or more

    [[nodiscard]] SlotMode kind() const { return SlotModeOf(mode); }
    bool operator==(const TimeSlot&) const = default;
};

[[nodiscard]] TimeSlot ReadTimeSlot(layout::ConstBytes dayPlan, int k);

// The slots in use of day plan d (0..15), in slot order; a foreign slot count is read as
// UsableSlotCount does.
[[nodiscard]] std::vector<TimeSlot> SlotsInUse(const ProjectBlock& block, int d);

// What the slot runs as the day plans grid shows it: "ЖМ", "ОС", "КК" or the program number.
[[nodiscard]] std::string SlotText(const TimeSlot& slot);
