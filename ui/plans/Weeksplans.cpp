/*
 * Edits the week plans of the current ring. A list picks one of kWeekPlanCount plans, and one
 * combo box per weekday shows which day plan that day uses. Reads and writes go to the inherited
 * working copy through WeekPlanDay; each change marks the copy edited, and saving stores the
 * region only while the copy is still current. m_plan survives hiding, and ShowWorkingCopy
 * reselects it with the list's signals blocked before redrawing the days.
 */
#include "plans/Weeksplans.h"

// lib
#include "plans/PlanEdits.h"

// Qt
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>

namespace {

// The rows top to bottom; the stored byte of each day is its index here.
const char* const kDayNames[layout::kDaysPerWeek] = {"ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};

} // namespace

TForm4::TForm4(AppContext& context, QWidget* parent)
    : PlanWindow(context, QStringLiteral("Form4"), QStringLiteral("Недельные планы"),
                 CopyWeekPlansRegion, parent)
{
    setFixedSize(330, 420);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->addWidget(new QLabel(QStringLiteral("Список"), bar));

    m_plans = PlanList(layout::project::kWeekPlanCount, [this](int row) { ListBox1Click(row); });

    auto* days = new QGridLayout;
    auto* heading = new QLabel(QStringLiteral("Привязка суточных планов\nк дням недели"), this);
    heading->setAlignment(Qt::AlignCenter);
    days->addWidget(heading, 0, 0, 1, 2);
    for (int day = 0; day < layout::kDaysPerWeek; ++day) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("ComboBox%1").arg(day + 1));
        for (int n = 1; n <= layout::project::kDayPlanCount; ++n)
            list->addItem(QString::number(n));
        // activated fires only on a user's choice, not on the setCurrentIndex in ShowDays, so
        // showing a plan never marks it edited.
        connect(list, &QComboBox::activated, this,
                [this, day](int dayPlan) { DayChange(day, dayPlan); });
        m_days[day] = list;
        // Sunday, the first day of a week plan, stands apart above Monday.
        const int row = day == 0 ? 1 : day + 2;
        days->addWidget(new QLabel(QString::fromUtf8(kDayNames[day]), this), row, 0);
        days->addWidget(list, row, 1);
    }
    days->setRowMinimumHeight(2, 14);
    // The stretch in the row after the last pushes the day rows to the top.
    days->setRowStretch(days->rowCount(), 1);

    auto* centre = new QHBoxLayout;
    centre->addWidget(m_plans);
    centre->addSpacing(12);
    centre->addLayout(days, 1);
    LayOut(bar, centre);
}

void TForm4::ShowWorkingCopy()
{
    // The blocker stops setCurrentRow from calling ListBox1Click; ShowDays runs explicitly next.
    const QSignalBlocker blocker(m_plans);
    m_plans->setCurrentRow(m_plan);
    ShowDays();
}

void TForm4::ShowDays()
{
    for (int day = 0; day < layout::kDaysPerWeek; ++day) {
        const int dayPlan = WeekPlanDay(copy(), m_plan, day);
        // A foreign byte above 15 names no plan: nothing is selected and the byte is kept.
        m_days[day]->setCurrentIndex(dayPlan < layout::project::kDayPlanCount ? dayPlan : -1);
    }
}

void TForm4::ListBox1Click(int plan)
{
    m_plan = plan;
    ShowDays();
}

void TForm4::DayChange(int day, int dayPlan)
{
    // The combo index is the 0-based day plan, so choosing "4" for Monday stores byte 3 for day 1
    // of the current plan.
    WeekPlanDay(copy(), m_plan, day) = static_cast<std::uint8_t>(dayPlan);
    MarkEdited();
}

void TForm4::Button1Click()
{
    // While the copy is not current, nothing is stored and the window stays open.
    if (!CopyStillCurrent())
        return;
    StoreRegion();
    hide();
}
