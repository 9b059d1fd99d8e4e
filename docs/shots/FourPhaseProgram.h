#pragma once

class TForm1;

// Makes program 1 of the new project a four-phase program, through the main window's own
// controls: "+" twice, then the phase edit panel for every phase.
void PrepareFourPhaseProgram(TForm1& form);

// Opens the phase edit panel as a click on the basic bar of `phase` in the row of `direction`.
void OpenPhaseEditPanel(TForm1& form, int phase, int direction);
