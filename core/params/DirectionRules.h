#pragma once

// lib
#include "model/ProjectStore.h"
#include "params/DirectionSlots.h"

// Std
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rules of the direction table: adding and removing directions, types with the tram limit,
// lamp outputs with the output conflict check, and the tram direction check before a load.

inline constexpr const char* kTramLimitText = "Превышено кол-во трамвайных светофоров";
inline constexpr const char* kTramDirectionsErrorText =
    "Ошибка проекта: некорректное задание ТРАМВАЙНЫХ направлений";
inline constexpr const char* kTramDirectionsErrorCaption = "Отменено!";

// The number of directions as loops may use it (the stored byte, at most 32).
[[nodiscard]] int DirectionCount(const ProjectBlock& block);

// The largest number of directions of one tram type, at most 4.
[[nodiscard]] int TramSignalCount(const ProjectBlock& block);

// The tram signal (1..4) of a tram direction: its tram ordinal. A fifth direction of one type
// exists only in foreign data; it reads as belonging to the fourth signal.
[[nodiscard]] int TramSignalOf(const ProjectBlock& block, int index);

enum class AddResult { Added, TableFull, TramLimit };

// Adds a direction of `type` at the end. The spare record there keeps its outputs (those of a
// removed direction come back); only its type byte is set, even when the tram limit refuses.
AddResult AddDirection(ProjectBlock& block, std::uint8_t type);

// Removes the last direction unless it is the only one; its record keeps its bytes.
void RemoveLastDirection(ProjectBlock& block);

// Sets the type of a direction; false (and nothing changed) when a tram type would then have
// more than four directions in the ring.
bool ChangeDirectionType(ProjectBlock& block, int index, std::uint8_t type);

// Whose outputs are edited: the selected direction, and the tram signal (1..4) whose lower
// signal the window shows.
struct OutputOwner {
    int direction = 0;
    int tramSignal = 1;
};

struct OutputState {
    std::uint8_t group = 0;
    std::uint8_t colour = 0;
    bool controlOff = false;
};

[[nodiscard]] OutputState ReadOutput(const ProjectBlock& block, OutputOwner owner, Output output);

// What the output conflict check found. `status` is the new status text, or empty when the
// status text stays as it was (group 0 is never compared).
struct OutputCheck {
    bool conflict = false;
    std::optional<std::string> status;
};

// The colour of an output as messages name it ("красный", "желтый", "зеленый"), or its code in
// decimal when it is none of these.
[[nodiscard]] std::string OutputColourName(std::uint8_t colour);

// Looks for the pair (group, colour) in every ring of the project, in ring order: the current
// ring in `currentRing` (the working copy), the others in the store. Every slot of every record
// counts, spare records too: a removed direction's outputs come back with the next one added.
[[nodiscard]] OutputCheck CheckOutputConflict(const ProjectStore& store,
                                              const ProjectBlock& currentRing, std::uint8_t group,
                                              std::uint8_t colour);

// Gives an output the pair (group, colour) if the output conflict check finds it nowhere.
OutputCheck AssignOutput(const ProjectStore& store, ProjectBlock& currentRing, OutputOwner owner,
                         Output output, std::uint8_t group, std::uint8_t colour);

// Stores the control-off flag of an output at once; no check.
void SetControlOff(ProjectBlock& block, OutputOwner owner, Output output, bool off);

// Copies what the directions window edits, and nothing else: the number of directions, the
// direction records and the tram lower signals.
void CopyDirectionRegion(const ProjectBlock& from, ProjectBlock& to);

// True when a tram direction of any ring has no group on the first output of its slot. Every
// ring is read as a load would send it: the current ring from the current project block.
[[nodiscard]] bool TramDirectionsInvalid(const ProjectStore& store);

// An output pair (group, colour) that a direction or a tram lower signal of a ring drives, with
// the words that name its owner ("направление 2", "СТОП трамвая №1") and its slot ("красный",
// "зеленый 2", "нижний сигнал"). Group 0 is no output.
struct DrivenOutput {
    std::uint8_t group = 0;
    std::uint8_t colour = 0;
    std::string owner;
    // The direction with which the directions window shows the output: its own, or for a lower
    // signal the first tram direction of that signal; -1 when there is none.
    int direction = -1;
    int tramSignal = 0; // 1..4 for a lower signal's output, else 0
    std::string slot;
    // A spare record: a direction at or beyond the count, a tram signal the ring does not have.
    bool spare = false;
};

// Every output the records of a ring assign in the slots their types use: the spare records
// too, since a later count brings their outputs back. Directions first, in record order, then
// the lower signals of the four tram signals.
[[nodiscard]] std::vector<DrivenOutput> AssignedOutputs(const ProjectBlock& block);

// The outputs the ring drives: those assigned outside the spare records.
[[nodiscard]] std::vector<DrivenOutput> DrivenOutputs(const ProjectBlock& block);
