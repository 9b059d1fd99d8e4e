#pragma once

// lib
#include "editor/DiagramLayout.h"
#include "safety/FindingMarks.h"

// Qt
#include <QWidget>

class ProjectStore;

// The phase diagram of the selected program of the current ring, on the main window's client
// area, with the seconds the safety verification finds in the program marked. Every redraw lays
// the program out again; clicks set the diagram state and raise the window's notifications.
class TPhaseDiagram : public QWidget {
    Q_OBJECT
public:
    TPhaseDiagram(ProjectStore& store, DiagramState& state, QWidget* clientArea);

    // Lays out the selected program of the current ring image again and repaints it; the
    // widget takes the picture's size.
    void Redraw();
    [[nodiscard]] const DiagramLayout& layout() const { return m_layout; }

signals:
    void redrawn(); // the current phase may have changed with the program
    void phaseClicked(); // current phase set
    void directionClicked(); // current direction set
    void barClicked(); // current phase, direction, clicked segment and bar set

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Click(const DiagramHit& hit);

    ProjectStore& m_store;
    DiagramState& m_state;
    DiagramLayout m_layout;
    ProgramMarks m_marks;
    DiagramHit m_pressed;
};
