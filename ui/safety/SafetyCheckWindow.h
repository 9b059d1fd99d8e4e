#pragma once

// lib
#include "common/AppContext.h"
#include "common/EditorWindow.h"
#include "safety/Finding.h"

// Std
#include <vector>

class QLabel;
class QTableWidget;

// "Проверка безопасности": what the verification finds in the whole project, kept current while
// the window is shown; a double click on a finding asks to show its place: the program and phase
// in the diagram, the cell of the conflict matrix or of a template, the direction of an output.
class SafetyCheckWindow : public EditorWindow {
    Q_OBJECT
public:
    explicit SafetyCheckWindow(AppContext& context, QWidget* parent = nullptr);

    // Verifies the project as it stands and brings the window to the front.
    void OpenWindow() override;

    [[nodiscard]] const std::vector<Finding>& findings() const { return m_findings; }

signals:
    // All 0-based, in the ring named. Phase is -1 when the finding names no phase.
    void placeRequested(int ring, int program, int phase);
    // The conflict flag [from][to], or the conflict time.
    void conflictCellRequested(int ring, int from, int to, bool times);
    void templateCellRequested(int ring, int templateIndex, int direction);
    void directionRequested(int ring, int direction);

public: // handlers
    void Refresh();
    void StringGridFindingsDblClick(int row);

private:
    void BuildControls();
    void ShowFindings();
    // The direction of the finding's first ring that drives its output.
    void ShowOutputOwner(const Finding& finding);

    AppContext& m_context;
    std::vector<Finding> m_findings;
    QTableWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
};
