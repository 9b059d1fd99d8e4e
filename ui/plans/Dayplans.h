#pragma once

// lib
#include "plans/PlanWindow.h"

class QButtonGroup;
class QComboBox;
class QListWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;
struct SlotTimeFault;

// The day plans window: the time slots of the 16 day plans of the current ring.
class TForm3 : public PlanWindow {
    Q_OBJECT
public:
    explicit TForm3(AppContext& context, QWidget* parent = nullptr);

    [[nodiscard]] int currentPlan() const { return m_plan; }
    [[nodiscard]] int currentSlot() const { return m_slot; }

public: // handlers
    void ListBox1Click(int plan); // selects the day plan
    void StringGrid1SelectCell(int row); // selects slot row - 1
    void ToolButton1Click(); // "+"
    void ToolButton2Click(); // "-"
    void ComboBox1Change(int program); // a program for the slot, mode 0
    void ModeClick(std::uint8_t mode); // "ЖМ" 1, "ОС" 2, "КК" 3
    void DateTimePicker1Change(const QTime& time); // the slot's start
    void Button1Click() override; // "Сохранить": checks the times of all 16 plans first

protected:
    void ShowWorkingCopy() override;

private:
    void BuildControls();
    void RebuildGrid();
    void RefreshSlotToolBar();
    void ShowTimeFault(const SlotTimeFault& fault);

    QListWidget* m_plans = nullptr;
    QTableWidget* m_grid = nullptr;
    QComboBox* m_programs = nullptr;
    QButtonGroup* m_modes = nullptr;
    QTimeEdit* m_time = nullptr;
    int m_plan = 0; // kept while the window is hidden
    int m_slot = 0;
};
