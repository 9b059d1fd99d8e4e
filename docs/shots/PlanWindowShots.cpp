// lib
#include "app/AppWindows.h"
#include "docs/shots/Shot.h"
#include "model/ProjectDocument.h"
#include "plans/Dayplans.h"
#include "plans/PlanEdits.h"
#include "plans/SchedulePreview.h"
#include "plans/Weeksplans.h"
#include "plans/Year.h"

// Qt
#include <QDateEdit>
#include <QTableWidget>

namespace {

using namespace layout;

// One slot of a sample day plan; WritePlan stores the program 0-based and the hour as hour * 3600
// in the start field.
struct SampleSlot {
    int program; // 1..32, or 0 for a mode
    std::uint8_t mode;
    int hour;
};

// Overwrites day plan d's slot count and its first planSlots.size() slots in list order; slots
// past that count keep what they held. The mode slot {0, 1, 23} writes program 0, mode 1 and start
// 82800.
void WritePlan(ProjectBlock& block, int d, std::initializer_list<SampleSlot> planSlots)
{
    DayPlanRecord(block, d)[dayplan::kSlotCount] = static_cast<std::uint8_t>(planSlots.size());
    int k = 0;
    for (const auto& slot : planSlots) {
        SetSlotProgram(block, d, k, slot.program > 0 ? slot.program - 1 : 0);
        SetSlotMode(block, d, k, slot.mode);
        SetSlotStart(block, d, k++, static_cast<std::uint32_t>(slot.hour * 3600));
    }
}

// Working days with morning and evening peaks, quieter weekends, holidays around New Year. The
// night runs "ЖМ" from the evening before.
void PrepareSamplePlans(AppWindows& windows)
{
    auto& block = windows.context().document.store().current().project;
    // Day plan 0 has six slots, the last switching to mode 1 at hour 23; day plan 1 starts in mode
    // 1 at hour 0 and returns to it at 22.
    WritePlan(block, 0, {{2, 0, 6}, {1, 0, 7}, {3, 0, 10}, {1, 0, 17}, {3, 0, 20}, {0, 1, 23}});
    WritePlan(block, 1, {{0, 1, 0}, {3, 0, 8}, {2, 0, 12}, {0, 1, 22}});
    // Week plan 0 gets 1 on days 0 and 6 and 0 on the rest; week plan 1 gets 1 on every day.
    for (int day = 0; day < kDaysPerWeek; ++day) {
        WeekPlanDay(block, 0, day) = day == 0 || day == 6 ? 1 : 0;
        WeekPlanDay(block, 1, day) = 1;
    }
    SetYearPlanRange(block, 1, 2, 1);
}

// Each plan shot rebuilds the sample plans itself, because every picture starts from a freshly
// started configurator.
const ShotRegistration kDayPlans(
    {"day-plans.png", [](AppWindows& windows) -> QWidget* {
         PrepareSamplePlans(windows);
         auto* window = windows.dayPlans();
         window->OpenWindow();
         // Makes row 2, column 0 current, so the picture shows a selected cell in the grid.
         window->findChild<QTableWidget*>(QStringLiteral("StringGrid1"))->setCurrentCell(2, 0);
         return window;
     }});
const ShotRegistration kWeekPlans({"week-plans.png", [](AppWindows& windows) -> QWidget* {
                                       PrepareSamplePlans(windows);
                                       auto* window = windows.weekPlans();
                                       window->OpenWindow();
                                       return window;
                                   }});
const ShotRegistration kYearPlan({"year-plan.png", [](AppWindows& windows) -> QWidget* {
                                      PrepareSamplePlans(windows);
                                      auto* window = windows.yearPlan();
                                      window->OpenWindow();
                                      return window;
                                  }});
const ShotRegistration kSchedule(
    {"schedule.png", [](AppWindows& windows) -> QWidget* {
         PrepareSamplePlans(windows);
         auto* window = windows.schedule();
         window->OpenWindow();
         // A fixed date keeps the schedule picture the same from run to run.
         window->findChild<QDateEdit*>(QStringLiteral("DateEdit1"))->setDate(QDate(2026, 12, 14));
         return window;
     }});

} // namespace
