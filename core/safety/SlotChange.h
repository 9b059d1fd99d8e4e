#pragma once

// lib
#include "model/Structures.h"
#include "safety/Finding.h"

// Std
#include <vector>

// What the controller does when a day plan's slot begins. The work of the slot before ends at
// once (mid-cycle if it ran a program); every direction that had right of way or showed its
// yellow shows yellow for the ring's yellow time, every other direction red. Only then does the
// new slot's work begin: a program after the largest conflict time of the ring's matrix (and
// not before the yellow has ended), so that no direction opens sooner after a conflicting one
// closed than the matrix allows whatever the two programs show; a special mode once the yellow
// has ended, and at once when the slot before ran no program (nothing then has to close). The
// program goes on from where its cycle, aligned to the slot's start, stands by then: the
// synchronisation with other controllers is kept.

// The seconds from a slot's start to the start of its own work.
[[nodiscard]] int SlotChangeClearance(const ProjectBlock& block, bool intoProgram,
                                      bool fromProgram);

// A slot of a day plan that the next slot of the same day follows before the changeover at its
// own start has ended: the next changeover takes over from a yellow that then ends early. The
// first slot of a day is taken to follow a program, as the day before may end with one; the
// last slot's length depends on the next day's plan and is not judged.
void CheckSlotChanges(const ProjectBlock& block, int ring, std::vector<Finding>& findings);
