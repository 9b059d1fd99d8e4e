#pragma once

// lib
#include "editor/DiagramGeometry.h"

// The phase diagram's state that outlives a redraw: the scale, the current indices and the bar
// clicked last.
struct DiagramState {
    float scale = 1.0f; // no bounds: the layout clamps the pixels it derives from it
    int currentPhase = 0;
    int currentDirection = 0;
    int clickedSegment = 0;
    DiagramRect clickedBar; // client-area rectangle; the phase edit panel opens at its corner

    void ZoomIn() { scale *= 1.2f; }
    void ZoomOut() { scale *= 0.8f; }
    // A redraw makes phase 1 current when the current phase is no longer in the program.
    void KeepCurrentPhaseWithin(int phaseCount)
    {
        if (currentPhase >= phaseCount || currentPhase < 0)
            currentPhase = 0;
    }
};
