#pragma once

// The phase diagram's state that outlives a redraw: the scale and the current indices.
struct DiagramState {
    float scale = 1.0f;
    int currentPhase = 0;
    int currentDirection = 0;
    int clickedSegment = 0;

    void ZoomIn() { scale *= 1.2f; }
    void ZoomOut() { scale *= 0.8f; }
    // A redraw makes phase 1 current when the current phase is no longer in the program.
    void KeepCurrentPhaseWithin(int phaseCount)
    {
        if (currentPhase >= phaseCount || currentPhase < 0)
            currentPhase = 0;
    }
};
