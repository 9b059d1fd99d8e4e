/*
 * Builds the documentation's four-phase sample program by driving the main window's own controls
 * instead of writing project data. OpenPhaseEditPanel imitates a click on a diagram bar: it fills
 * the form's DiagramState and calls DiagramBarClick. PrepareFourPhaseProgram opens that panel once
 * per phase, fills its fields and applies them with Button2, so the phases must already exist in
 * the laid-out diagram.
 */
#include "docs/shots/FourPhaseProgram.h"

// lib
#include "editor/Progutil.h"
#include "editor/Unit1.h"

// Qt
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void OpenPhaseEditPanel(TForm1& form, int phase, int direction)
{
    auto& state = form.diagram();
    // Only segment 0 of the matching bar counts; if no bar matches, clickedBar keeps its previous
    // rectangle and the panel opens there.
    for (const auto& bar : form.phaseDiagram()->layout().bars())
        if (bar.phase == phase && bar.direction == direction && bar.segment == 0)
            state.clickedBar = bar.rect;
    state.currentPhase = phase;
    state.currentDirection = direction;
    state.clickedSegment = 0;
    form.DiagramBarClick();
}

void PrepareFourPhaseProgram(TForm1& form)
{
    form.BitBtn1Click();
    form.BitBtn1Click();
    struct Phase {
        int templateIndex;
        int basicTime;
        int type;
        int greenExtra2; // of direction 1
    };
    // Each row is {templateIndex, basicTime, type, greenExtra2}; phase 3, for example, takes
    // template 0, basic time 12, type 1 and 4 for direction 1.
    const Phase phases[] = {{0, 20, 0, 0}, {1, 15, 0, 0}, {0, 12, 1, 4}, {1, 10, 2, 0}};
    for (int i = 0; i < 4; ++i) {
        OpenPhaseEditPanel(form, i, 0);
        form.findChild<QComboBox*>(QStringLiteral("ComboBoxNumFaza"))
            ->setCurrentIndex(phases[i].templateIndex);
        form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(phases[i].type);
        form.findChild<QLineEdit*>(QStringLiteral("Edit1"))
            ->setText(QString::number(phases[i].basicTime));
        form.findChild<QLineEdit*>(QStringLiteral("Edit3"))
            ->setText(QString::number(phases[i].greenExtra2));
        form.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    }
    // The loop left phase 4 current, so phase 1 is made current again before the redraw.
    form.diagram().currentPhase = 0;
    form.RefreshMainWindow();
    form.RefreshPhaseInfo();
}
