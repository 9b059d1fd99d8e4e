#pragma once

// lib
#include "machine/ProgramTimeline.h"

// What one ring of the controller does at a moment: nothing (no valid project, or no plan
// names a slot), a program at a point of its cycle, a special mode of the day plan, or the
// flashing yellow to which its conflict monitor switched it.
struct RingActivity {
    enum class Work {
        None,
        Program,
        YellowFlashing, // "ЖМ"
        SignalsOff, // "ОС"
        AllRed, // "КК"
    };
    Work work = Work::None;
    int program = 0; // 0-based, for a program
    PhaseMoment moment; // for a program
    long long secondsInMode = 0; // since the slot began (or the alarm), for the special modes
    bool alarm = false; // yellow flashing by the conflict monitor, not by the plans
    // The first seconds of a slot, in which the work of the slot before closes (SlotChange.h):
    // `moment` then holds what the directions show, whatever `work` the slot runs after them.
    bool changeover = false;
};
