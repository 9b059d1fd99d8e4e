/*
 * Builds and drives the day plans editor: a list of the day plans, a grid of the chosen plan's
 * time slots, and a tool bar that edits the chosen slot's program, mode and start time. Every edit
 * calls a plan-edit function on the working copy, then MarkEdited and RebuildGrid. RebuildGrid
 * clamps the slot index, refills the grid and loads the tool bar from that slot. m_plan and m_slot
 * are the state all handlers share. Saving first checks that start times rise. If they do not, the
 * user may have the times corrected, and must then save again.
 */
#include "plans/Dayplans.h"

// lib
#include "common/Dialogs.h"
#include "common/Widgets.h"
#include "model/ProjectDocument.h"
#include "plans/PlanEdits.h"
#include "plans/TimeSlots.h"

// Qt
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kModeButtons = 3; // "ЖМ", "ОС", "КК": mode bytes 1..3

} // namespace

TForm3::TForm3(AppContext& context, QWidget* parent)
    : PlanWindow(context, QStringLiteral("Form3"), QStringLiteral("Дневные планы"),
                 CopyDayPlansRegion, parent)
{
    BuildControls();
}

void TForm3::BuildControls()
{
    setFixedSize(560, 470);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->addWidget(new QLabel(QStringLiteral("Список планов "), bar));
    connect(AddToolButton(bar, "ToolButton1", QStringLiteral("+"), QStringLiteral("Добавить слот")),
            &QToolButton::clicked, this, &TForm3::ToolButton1Click);
    connect(AddToolButton(bar, "ToolButton2", QStringLiteral("-"),
                          QStringLiteral("Удалить последний временной слот")),
            &QToolButton::clicked, this, &TForm3::ToolButton2Click);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Программы "), bar));
    m_programs = new QComboBox(bar);
    m_programs->setObjectName(QStringLiteral("ComboBox1"));
    m_programs->setToolTip(QStringLiteral("Выбор пhограммы"));
    // The item index equals the program number stored in the slot, so item 0 reads "1". activated
    // passes that index straight to SetSlotProgram, and RefreshSlotToolBar selects it the same
    // way.
    for (int p = 1; p <= layout::kMaxPrograms; ++p)
        m_programs->addItem(QString::number(p));
    m_programs->setMinimumWidth(56);
    // activated fires only on a user's choice, so RefreshSlotToolBar can set the index without
    // causing an edit.
    connect(m_programs, &QComboBox::activated, this, &TForm3::ComboBox1Change);
    bar->addWidget(m_programs);
    bar->addSeparator();

    m_modes = new QButtonGroup(this);
    const char* modeNames[kModeButtons] = {"ToolButton3", "ToolButton4", "ToolButton5"};
    const QString modeTexts[kModeButtons] = {QStringLiteral("ЖМ"), QStringLiteral("ОС"),
                                             QStringLiteral("КК")};
    for (int m = 0; m < kModeButtons; ++m) {
        auto* button = AddToolButton(bar, modeNames[m], modeTexts[m], QString());
        button->setCheckable(true);
        // The button id equals the mode byte (1..3), so ModeClick and RefreshSlotToolBar's
        // button(slot.mode) use it directly. Mode 0 has no button; it stands for a slot that runs
        // a program.
        m_modes->addButton(button, m + 1);
    }
    // "КК" comes only from a file or the controller; the grid shows it. A tool bar shows and
    // hides its widgets through their actions.
    bar->actions().last()->setVisible(false);
    // idClicked comes only from a user's click, not from setChecked in RefreshSlotToolBar.
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int mode) { ModeClick(static_cast<std::uint8_t>(mode)); });
    bar->addSeparator();

    m_time = new QTimeEdit(bar);
    m_time->setObjectName(QStringLiteral("DateTimePicker1"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // timeChanged also fires on setTime, which is why RefreshSlotToolBar blocks the editor's
    // signals while loading a slot.
    connect(m_time, &QTimeEdit::timeChanged, this, &TForm3::DateTimePicker1Change);
    bar->addWidget(m_time);

    // Rows are 0-based plan indices, which become m_plan.
    m_plans = PlanList(layout::project::kDayPlanCount, [this](int row) { ListBox1Click(row); });

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral(" №"), QStringLiteral(" Программа"), QStringLiteral(" Время начала")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 120);
    m_grid->setColumnWidth(1, 120);
    m_grid->setColumnWidth(2, 190);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's row is 0-based and the handler takes it 1-based. A lost current cell (row -1)
    // arrives as 0 and is ignored there.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { StringGrid1SelectCell(row + 1); });

    auto* centre = new QHBoxLayout;
    centre->addWidget(m_plans);
    centre->addWidget(m_grid, 1);
    LayOut(bar, centre);
}

void TForm3::ShowWorkingCopy()
{
    // Blocked so that setting the row does not also run ListBox1Click and rebuild the grid twice.
    const QSignalBlocker blocker(m_plans);
    m_plans->setCurrentRow(m_plan);
    RebuildGrid();
}

void TForm3::RebuildGrid()
{
    const auto planSlots = SlotsInUse(copy(), m_plan);
    const int count = static_cast<int>(planSlots.size());
    // An edit always goes to a slot the grid shows, also after "-" or another plan.
    m_slot = std::min(m_slot, count - 1);
    // Blocked so that setCurrentCell below does not run StringGrid1SelectCell. The tool bar is
    // refreshed explicitly at the end instead.
    const QSignalBlocker blocker(m_grid);
    m_grid->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const QString texts[] = {QString::number(r + 1),
                                 QString::fromStdString(SlotText(planSlots[r])),
                                 QString::fromStdString(TimeOfDayText(planSlots[r].start))};
        for (int column = 0; column < 3; ++column) {
            auto* cell = m_grid->item(r, column);
            // Rows kept from an earlier build reuse their items; only new rows get new ones.
            if (!cell) {
                cell = new QTableWidgetItem;
                m_grid->setItem(r, column, cell);
            }
            cell->setText(texts[column]);
        }
    }
    m_grid->setCurrentCell(m_slot, 0);
    RefreshSlotToolBar();
}

void TForm3::RefreshSlotToolBar()
{
    const auto slot = ReadTimeSlot(DayPlanRecord(copy(), m_plan), m_slot);
    {
        // A start beyond the day cannot be picked; the grid shows it as it is.
        const auto start = std::min(slot.start, kLastSecondOfDay);
        const QSignalBlocker blocker(m_time);
        // The start is in seconds of the day: 3725 gives 01:02:05.
        m_time->setTime(QTime(start / 3600, start / 60 % 60, start % 60));
    }
    // Mode 0 is a program slot: it shows its program and no mode button. The group has to be made
    // non-exclusive for a moment, because an exclusive group will not uncheck its checked button.
    if (slot.mode == 0) {
        // A program number beyond the list selects no item.
        m_programs->setCurrentIndex(slot.program < layout::kMaxPrograms ? slot.program : -1);
        m_modes->setExclusive(false);
        for (auto* button : m_modes->buttons())
            button->setChecked(false);
        m_modes->setExclusive(true);
        return;
    }
    m_programs->setCurrentIndex(-1);
    // A mode with no button in the group checks nothing.
    if (auto* button = m_modes->button(slot.mode))
        button->setChecked(true);
}

void TForm3::ListBox1Click(int plan)
{
    m_plan = plan;
    RebuildGrid();
}

void TForm3::StringGrid1SelectCell(int row)
{
    if (row < 1)
        return;
    m_slot = row - 1;
    RefreshSlotToolBar();
}

void TForm3::ToolButton1Click()
{
    // A full plan is refused silently; only a day that is already over gets a message.
    switch (AddSlot(copy(), m_plan)) {
    case AddSlotResult::Added:
        MarkEdited();
        RebuildGrid();
        break;
    case AddSlotResult::PlanFull:
        break;
    case AddSlotResult::DayOver:
        statusBar()->showMessage(
            QStringLiteral("Слот не добавлен: последний слот начинается в 23:59:59 или позже"));
        break;
    }
}

void TForm3::ToolButton2Click()
{
    // When nothing was removed, the copy is not marked as edited.
    if (!RemoveLastSlot(copy(), m_plan))
        return;
    MarkEdited();
    RebuildGrid();
}

void TForm3::ComboBox1Change(int program)
{
    // Each setter edits slot m_slot of plan m_plan in the working copy, and the rebuild then shows
    // the result.
    SetSlotProgram(copy(), m_plan, m_slot, program);
    MarkEdited();
    RebuildGrid();
}

void TForm3::ModeClick(std::uint8_t mode)
{
    SetSlotMode(copy(), m_plan, m_slot, mode);
    MarkEdited();
    RebuildGrid();
}

void TForm3::DateTimePicker1Change(const QTime& time)
{
    // Converted back to seconds of the day: 01:02:05 gives 3725.
    SetSlotStart(
        copy(), m_plan, m_slot,
        static_cast<std::uint32_t>(time.hour() * 3600 + time.minute() * 60 + time.second()));
    MarkEdited();
    RebuildGrid();
}

void TForm3::Button1Click()
{
    // A stale copy stores nothing.
    if (!CopyStillCurrent())
        return;
    const auto fault = FirstSlotTimeFault(copy());
    if (!fault) {
        StoreRegion();
        return;
    }
    // Nothing is stored while a time fault remains; the document is still flagged as modified.
    ShowTimeFault(*fault);
    context().document.store().setModified(true);
}

// The plan and slot are shown 1-based. Accepting the correction only edits the working copy; the
// user must then press "Сохранить" again to store it.
void TForm3::ShowTimeFault(const SlotTimeFault& fault)
{
    statusBar()->showMessage(QStringLiteral("Время начала не возрастает: план %1, слот %2")
                                 .arg(fault.dayPlan + 1)
                                 .arg(fault.slot + 1));
    const auto answer =
        context().dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"),
                                  QStringLiteral("Некорректное время. Скорректировать?"),
                                  QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // Slots whose corrected start would fall past the day stay as they are. Only the first of them
    // is reported.
    const auto stuck = CorrectSlotTimes(copy());
    MarkEdited();
    RebuildGrid();
    if (stuck.empty()) {
        statusBar()->showMessage(QStringLiteral("Время скорректировано; нажмите «Сохранить»"));
        return;
    }
    const QString text =
        QStringLiteral("План %1, слот %2: время начала не помещается в сутки (позже 23:59:59). "
                       "Измените время или удалите слот; планы не сохранены.")
            .arg(stuck.front().dayPlan + 1)
            .arg(stuck.front().slot + 1);
    statusBar()->showMessage(text);
    context().dialogs.message(this, QMessageBox::Warning, QStringLiteral("Ошибка"), text,
                              QMessageBox::Ok);
}
