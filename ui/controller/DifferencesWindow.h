#pragma once

// lib
#include "common/EditorWindow.h"
#include "model/ProjectDiff.h"

// Std
#include <vector>

class QLabel;
class QTableWidget;

// The differences between the project and what the controller holds, one row per field:
// place, field, the value in the project and the value in the controller.
class DifferencesWindow : public EditorWindow {
    Q_OBJECT
public:
    explicit DifferencesWindow(QWidget* parent = nullptr);

    void ShowDifferences(const std::vector<Difference>& differences);

private:
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
};
