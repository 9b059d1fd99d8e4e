#pragma once

// lib
#include "plans/PlanWindow.h"

// Std
#include <string>

class QComboBox;
class QTableWidget;

// The year plan window: the week plan of each of the 54 weeks of the current ring.
class TForm5 : public PlanWindow {
    Q_OBJECT
public:
    explicit TForm5(AppContext& context, QWidget* parent = nullptr);

public: // handlers
    void StringGrid1SelectCell(); // leaving a cell commits or rejects what was typed there
    void Button3Click(); // "УСТАНОВИТЬ"
    void Button1Click() override; // "Сохранить": reads the grid first

protected:
    void ShowWorkingCopy() override;

private:
    // Takes the grid over into the working copy; false, with a message, when a cell is refused.
    bool ReadGrid();
    [[nodiscard]] std::string CellText(int week) const;
    void RefreshGrid();

    QComboBox* m_from = nullptr;
    QComboBox* m_to = nullptr;
    QComboBox* m_plan = nullptr;
    QTableWidget* m_grid = nullptr;
};
