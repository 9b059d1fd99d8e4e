#pragma once

// lib
#include "editor/FloatingPanel.h"

class Dialogs;
class ProjectDocument;
class ProjectStore;
struct DiagramState;
class QComboBox;
class QLabel;
class QLineEdit;

// The floating panel that edits the current phase of the selected program and the current
// direction's extra times in that phase; it opens next to the clicked bar and can be dragged.
class PhaseEditPanel : public FloatingPanel {
    Q_OBJECT
public:
    PhaseEditPanel(ProjectDocument& document, Dialogs& dialogs, DiagramState& state,
                   QWidget* clientArea);

    // Shows the current phase and direction of the diagram below and right of the clicked bar.
    void OpenPanel();

    // "OK": stores every field into the current phase, or, when a number does not fit, says
    // which and stores nothing, leaving the panel open to correct it.
    void Button2Click();
    void Button3Click(); // "Отмена"
    void ComboBox1Change();

signals:
    void stored(); // after "OK": the diagram and the main window refresh

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* BuildMainPage();
    QWidget* BuildTransitionPage();
    QWidget* BuildRequestPage();

    ProjectDocument& m_document;
    Dialogs& m_dialogs;
    ProjectStore& m_store;
    DiagramState& m_state;

    QLabel* m_directionNumber = nullptr;
    QLabel* m_phaseNumber = nullptr;
    QComboBox* m_templateList = nullptr;
    QLineEdit* m_basicTime = nullptr;
    QLineEdit* m_minTime = nullptr;
    QComboBox* m_typeList = nullptr;
    QLineEdit* m_greenExtra1 = nullptr;
    QLineEdit* m_greenExtra2 = nullptr;
    QLineEdit* m_redExtra = nullptr;
    QWidget* m_requestGroup = nullptr;
    QComboBox* m_request1 = nullptr;
    QComboBox* m_request2 = nullptr;

    bool m_dragging = false;
    QPoint m_dragOrigin; // the pointer's position inside the panel when the drag began
};
