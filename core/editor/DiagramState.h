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

    // The product is formed in double precision and rounded to the 32-bit scale once, so that
    // two zoom-outs give the float nearest to 0.64, not a hair above it (which would widen a
    // 10-second bar by a pixel).
    void ZoomIn() { scale = static_cast<float>(static_cast<double>(scale) * 1.2); }
    void ZoomOut() { scale = static_cast<float>(static_cast<double>(scale) * 0.8); }
    // A redraw makes phase 1 current when the current phase is no longer in the program.
    void KeepCurrentPhaseWithin(int phaseCount)
    {
        if (currentPhase >= phaseCount || currentPhase < 0)
            currentPhase = 0;
    }
};
