#pragma once

// lib
#include "editor/DiagramGeometry.h"
#include "editor/FloatingPanel.h"

class ProjectDocument;
class ProjectStore;
struct DiagramState;
class QComboBox;
class QLabel;

// The floating panel that shows the type of the clicked direction, next to its label.
class DirectionPanel : public FloatingPanel {
    Q_OBJECT
public:
    DirectionPanel(ProjectDocument& document, DiagramState& state, QWidget* clientArea);

    // Shows the current direction of the diagram below and right of its label.
    void OpenPanel(const DiagramRect& label);

    void Button4Click(); // "ОК": stores the type
    void Button5Click(); // "Отмена"

signals:
    void stored(); // after "ОК": the diagram redraws

private:
    ProjectDocument& m_document;
    ProjectStore& m_store;
    DiagramState& m_state;
    QLabel* m_number = nullptr;
    QComboBox* m_typeList = nullptr;
};
