#pragma once

// lib
#include "plans/PlanWindow.h"

// Std
#include <array>

class QComboBox;
class QListWidget;

// The week plans window: the day plan of each weekday in the 16 week plans of the current ring.
class TForm4 : public PlanWindow {
    Q_OBJECT
public:
    explicit TForm4(AppContext& context, QWidget* parent = nullptr);

    [[nodiscard]] int currentPlan() const { return m_plan; }

public: // handlers
    void ListBox1Click(int plan); // selects the week plan
    void DayChange(int day, int dayPlan); // day 0 = Sunday; dayPlan 0..15
    void Button1Click() override; // "Сохранить": stores all 16 week plans and hides the window

protected:
    void ShowWorkingCopy() override;

private:
    void ShowDays();

    QListWidget* m_plans = nullptr;
    std::array<QComboBox*, layout::kDaysPerWeek> m_days{}; // by stored byte, Sunday first
    int m_plan = 0; // kept while the window is hidden
};
