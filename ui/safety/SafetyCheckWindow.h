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
// the window is shown; a double click on a finding of a program asks to show its place.
class SafetyCheckWindow : public EditorWindow {
    Q_OBJECT
public:
    explicit SafetyCheckWindow(AppContext& context, QWidget* parent = nullptr);

    // Verifies the project as it stands and brings the window to the front.
    void OpenWindow() override;

    [[nodiscard]] const std::vector<Finding>& findings() const { return m_findings; }

signals:
    // 0-based; phase is -1 when the finding names no phase.
    void placeRequested(int ring, int program, int phase);

public: // handlers
    void Refresh();
    void StringGridFindingsDblClick(int row);

private:
    void BuildControls();
    void ShowFindings();

    AppContext& m_context;
    std::vector<Finding> m_findings;
    QTableWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
};
