/*
 * Edits the year plan of the current ring. A grid with one row per week of kYearWeeks holds each
 * week's 1-based week plan, and a toolbar sets one week plan for a range of weeks. Typed text
 * reaches the working copy only through ReadGrid, which runs when the current cell changes and
 * before saving. After each ReadGrid, RefreshGrid rewrites every cell from the copy, so the grid
 * ends up showing what the copy holds. The range button writes straight into the copy.
 */
#include "plans/Year.h"

// lib
#include "common/Dialogs.h"
#include "plans/PlanEdits.h"

// Qt
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>

namespace {

constexpr int kPlanColumn = 1;

// Items run from 1 to count, and initial is 1-based too, so an initial of 6 selects "6" at index
// 5.
QComboBox* NumberChoice(const char* objectName, int count, int initial, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    for (int n = 1; n <= count; ++n)
        list->addItem(QString::number(n));
    list->setCurrentIndex(initial - 1);
    list->setMinimumWidth(56);
    return list;
}

} // namespace

TForm5::TForm5(AppContext& context, QWidget* parent)
    : PlanWindow(context, QStringLiteral("Form5"), QStringLiteral("Годовой план"),
                 CopyYearPlanRegion, parent)
{
    setFixedSize(320, 560);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // The range starts as weeks 1 to 6 with week plan 1.
    m_from = NumberChoice("ComboBox1", layout::kYearWeeks, 1, bar);
    m_to = NumberChoice("ComboBox2", layout::kYearWeeks, 6, bar);
    m_plan = NumberChoice("ComboBox3", layout::project::kWeekPlanCount, 1, bar);
    m_plan->setToolTip(QStringLiteral("Недельный план"));
    auto* set = new QPushButton(QStringLiteral("УСТАНОВИТЬ"), bar);
    set->setObjectName(QStringLiteral("Button3"));
    connect(set, &QPushButton::clicked, this, &TForm5::Button3Click);
    bar->addWidget(new QLabel(QStringLiteral(" С "), bar));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral(" по "), bar));
    bar->addWidget(m_to);
    bar->addWidget(set);
    bar->addWidget(m_plan);

    m_grid = new QTableWidget(layout::kYearWeeks, 2, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("№ недели"), QStringLiteral("Нед. план")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(25);
    m_grid->setColumnWidth(0, 150);
    m_grid->setColumnWidth(kPlanColumn, 100);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    // Week numbers are selectable but lack ItemIsEditable, so only the plan column can be typed
    // into.
    for (int row = 0; row < layout::kYearWeeks; ++row) {
        auto* week = new QTableWidgetItem(QString::number(row + 1));
        week->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(row, 0, week);
        // Every plan cell gets an item up front, so item() in CellText and RefreshGrid always
        // finds one.
        m_grid->setItem(row, kPlanColumn, new QTableWidgetItem);
    }
    // Leaving a cell reads the whole grid.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TForm5::StringGrid1SelectCell);

    auto* centre = new QHBoxLayout;
    centre->addWidget(m_grid);
    LayOut(bar, centre);

    RefreshGrid(); // the working copy is all zeros before the first opening: week plan 1
}

void TForm5::ShowWorkingCopy()
{
    RefreshGrid();
}

std::string TForm5::CellText(int week) const
{
    // Week is 1-based and maps to row week - 1. Surrounding spaces are trimmed before the text is
    // judged.
    return m_grid->item(week - 1, kPlanColumn)->text().trimmed().toStdString();
}

// Two passes: every cell is checked before any is written, so one refusal leaves the copy as it
// was. Only weeks whose value differs are written, so an unchanged grid does not mark the copy
// edited. A cell for which WeekPlanOfCellText yields no value keeps its stored week plan.
bool TForm5::ReadGrid()
{
    // A week plan that does not exist is refused, naming the week, and nothing is taken over.
    for (int week = 1; week <= layout::kYearWeeks; ++week)
        if (const auto refusal = WeekPlanCellRefusal(week, CellText(week))) {
            context().dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"),
                                      QString::fromStdString(*refusal), QMessageBox::Ok);
            return false;
        }
    bool edited = false;
    for (int week = 1; week <= layout::kYearWeeks; ++week) {
        const auto plan = WeekPlanOfCellText(CellText(week));
        if (plan && *plan != YearPlanWeek(copy(), week)) {
            YearPlanWeek(copy(), week) = *plan;
            edited = true;
        }
    }
    if (edited)
        MarkEdited();
    return true;
}

void TForm5::RefreshGrid()
{
    // The grid's signals are blocked while all cells are rewritten, so nothing connected to the
    // grid reacts to the rewrite.
    const QSignalBlocker blocker(m_grid);
    for (int week = 1; week <= layout::kYearWeeks; ++week) {
        // Stored plan 0 shows as "1" and plan 15 as "16".
        const int plan = YearPlanWeek(copy(), week);
        // A foreign byte above 15 names no week plan: the cell stays empty and the byte is kept.
        m_grid->item(week - 1, kPlanColumn)
            ->setText(plan < layout::project::kWeekPlanCount ? QString::number(plan + 1)
                                                             : QString());
    }
}

void TForm5::StringGrid1SelectCell()
{
    // A refusal has already shown its message, so the result is not needed here.
    ReadGrid();
    RefreshGrid(); // a refused cell shows its stored plan again
}

void TForm5::Button3Click()
{
    // The grid is not read first: a value typed and not yet committed is overwritten.
    SetYearPlanRange(copy(), m_from->currentIndex() + 1, m_to->currentIndex() + 1,
                     static_cast<std::uint8_t>(m_plan->currentIndex()));
    MarkEdited();
    RefreshGrid();
}

void TForm5::Button1Click()
{
    if (!CopyStillCurrent())
        return;
    // The grid is redrawn either way; after a refusal nothing is stored and the stored values
    // reappear.
    const bool read = ReadGrid();
    RefreshGrid();
    if (read)
        StoreRegion();
}
