#pragma once

// lib
#include "model/Structures.h"

// Std
#include <optional>
#include <string>
#include <string_view>

// The longest conflict time a byte holds.
inline constexpr int kMaxConflictTime = 255;

// The flag from direction `from` to direction `to` is set if it was clear and cleared if it was
// set. The matrix is directional: the flag from `to` to `from` stays as it is. The diagonal is
// never set.
void ToggleConflictFlag(ProjectBlock& block, int from, int to);

// Only a flagged pair off the diagonal has a time the user can see and change.
[[nodiscard]] bool ConflictTimeEditable(const ProjectBlock& block, int from, int to);

// The text of a times grid cell: the time in decimal when the pair is flagged, else empty.
// Clearing a flag hides its time but keeps the byte, so setting the flag again shows it again.
[[nodiscard]] std::string ConflictTimeText(const ProjectBlock& block, int from, int to);

// Why a time typed for an editable pair cannot be stored: a whole number outside 0..255, named
// by its pair. Empty otherwise (a text that is no whole number is no refusal: it keeps the time).
[[nodiscard]] std::optional<std::string> ConflictTimeRefusal(const ProjectBlock& block, int from,
                                                             int to, std::string_view text);

// Stores a typed time of an editable pair. A text that is not a whole number (an emptied cell)
// or one that ConflictTimeRefusal refuses keeps the time, and so does a pair that is not
// editable.
void TakeOverConflictTime(ProjectBlock& block, int from, int to, std::string_view text);

// Copies the safety region: both matrices and the intergreen and failure-recovery parameters.
void CopySafetyRegion(const ProjectBlock& from, ProjectBlock& to);
