#pragma once

// lib
#include "model/Structures.h"

// Operations on one program (3329 bytes) of a programs block. None of them touches the
// modified flag. The phase count is foreign data: it is read through UsablePhaseCount, so no
// record beyond position 31 is ever read or written.

// A phase record as the user inserts it: all zero except Тосн 10 and Тмин 3.
void WriteNewPhaseRecord(layout::Bytes record);

// Inserts a new phase after phase i; a program of 32 phases loses its last element.
void InsertPhase(layout::Bytes program, int i);

// Removes phase i; a program keeps at least one phase. The freed record keeps its bytes.
void RemovePhase(layout::Bytes program, int i);

// The phase that follows phase k.
[[nodiscard]] int NextPhase(layout::ConstBytes program, int k);

[[nodiscard]] inline int PhaseCount(layout::ConstBytes program)
{
    return layout::UsablePhaseCount(program[layout::program::kPhaseCount]);
}
