// lib
#include "plans/Dayplans.h"
#include "plans/Project.h"
#include "tests/plans/PlansWindowFixture.h"

// Qt
#include <QAbstractButton>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>

using namespace layout;

namespace {

// Drives the day-plan window through the plans fixture. The list picks a plan and the table shows
// its slots as number, program or mode label, and start time; the tool bar, combo box and time
// editor change the selected slot in a working copy. Button1 checks every plan's start times
// before storing and offers a correction, while Button2 closes without storing. The program column
// shows the stored program plus one, and numbers in status texts and dialogs are one-based.
class DayPlansWindowTest : public PlansWindowFixture {
protected:
    TForm3* form() { return windows->dayPlans(); }
    QTableWidget* slotGrid() { return find<QTableWidget>(form(), "StringGrid1"); }
    QComboBox* programs() { return find<QComboBox>(form(), "ComboBox1"); }
    QAbstractButton* modeButton(const char* name) { return find<QAbstractButton>(form(), name); }
    void showPlan(int d) { find<QListWidget>(form(), "ListBox1")->setCurrentRow(d); }
    void selectSlot(int k) { slotGrid()->setCurrentCell(k, 0); }
    void save() { click(form(), "Button1"); }

    QStringList Row(int r)
    {
        QStringList texts;
        for (int column = 0; column < 3; ++column)
            texts << slotGrid()->item(r, column)->text();
        return texts;
    }
    // Reads from the project, not from the working copy, so it shows only what Save has stored.
    std::vector<TimeSlot> StoredSlots(int d) { return SlotsInUse(project(), d); }
};

// Converts UTF-8 literals, so expected Cyrillic labels such as "ОС" compare equal to the cell
// texts.
QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

} // namespace

TEST_F(DayPlansWindowTest, ANewProjectShowsOneSlotOfProgramOneAtMidnightInEveryPlan)
{
    form()->OpenWindow();
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Дневные планы"));
    const auto* header = slotGrid();
    EXPECT_EQ(header->horizontalHeaderItem(0)->text(), QStringLiteral(" №"));
    EXPECT_EQ(header->horizontalHeaderItem(1)->text(), QStringLiteral(" Программа"));
    EXPECT_EQ(header->horizontalHeaderItem(2)->text(), QStringLiteral(" Время начала"));
    EXPECT_EQ(header->columnWidth(0), 120);
    EXPECT_EQ(header->columnWidth(2), 190);
    // Combo index i stands for stored program i, which is shown as i + 1.
    EXPECT_EQ(programs()->count(), 32);
    EXPECT_EQ(programs()->toolTip(), QStringLiteral("Выбор пhограммы"));
    // "КК" is hidden: mode 3 comes only from a file or the controller.
    auto* bar = find<QToolBar>(form(), "ToolBar1");
    EXPECT_TRUE(modeButton("ToolButton3")->isVisibleTo(bar));
    EXPECT_FALSE(modeButton("ToolButton5")->isVisibleTo(bar));
    // Stored program 0 appears as "1", and start 0 appears as 00:00:00.
    for (int d = 0; d < project::kDayPlanCount; ++d) {
        showPlan(d);
        ASSERT_EQ(slotGrid()->rowCount(), 1) << d;
        EXPECT_EQ(Row(0), Texts({"1", "1", "00:00:00"})) << d;
    }
    EXPECT_EQ(programs()->currentIndex(), 0);
    EXPECT_EQ(find<QTimeEdit>(form(), "DateTimePicker1")->time(), QTime(0, 0, 0));
}

TEST_F(DayPlansWindowTest, PlusAddsAnHourLaterWithWhatThePositionHeldAndMinusKeepsIt)
{
    // Plan 2 gets two slots: program 4 at 06:00 and program 0 at 08:00. The record past them still
    // holds slot index 2.
    WriteSlots(project(), 2, {Slot(4, 0, Hours(6)), Slot(0, 0, Hours(8))});
    // The mode is written after the program because writing a program resets the mode.
    SetSlotProgram(project(), 2, 2, 11);
    SetSlotMode(project(), 2, 2, 2); // what position 3 last held: "ОС"
    form()->OpenWindow();
    showPlan(2);
    click(form(), "ToolButton1");
    // Plus goes one hour past the last start, 08:00 + 1 h = 09:00, and the new slot shows the mode
    // stored at that position instead of program 12.
    ASSERT_EQ(slotGrid()->rowCount(), 3);
    EXPECT_EQ(Row(2), Texts({"3", "ОС", "09:00:00"}));

    // Slot 1 gets program index 6, shown as 7, before two Minus clicks drop slots 2 and 1.
    selectSlot(1);
    Choose(programs(), 6);
    click(form(), "ToolButton2");
    click(form(), "ToolButton2");
    EXPECT_EQ(slotGrid()->rowCount(), 1);
    click(form(), "ToolButton2");
    EXPECT_EQ(slotGrid()->rowCount(), 1) << "a plan keeps one slot";
    click(form(), "ToolButton1");
    EXPECT_EQ(Row(1), Texts({"2", "7", "07:00:00"})) << "program 7 comes back an hour after 06:00";
    EXPECT_EQ(StoredSlots(2).size(), 2u) << "nothing reaches the ring before Save";
}

TEST_F(DayPlansWindowTest, PlusAfterElevenAtNightStaysWithinTheDay)
{
    // 23:10 plus an hour would pass midnight, so the new start is held at 23:59:59. A second Plus
    // has no room left and only reports it in the status bar.
    WriteSlots(project(), 0, {Slot(0, 0, Hours(23, 10))});
    form()->OpenWindow();
    click(form(), "ToolButton1");
    EXPECT_EQ(Row(1)[2], QStringLiteral("23:59:59"));
    click(form(), "ToolButton1");
    EXPECT_EQ(slotGrid()->rowCount(), 2);
    EXPECT_TRUE(status(form()).contains(QStringLiteral("23:59:59")));
}

TEST_F(DayPlansWindowTest, SlotToolBarSetsProgramModeAndStart)
{
    form()->OpenWindow();
    // ToolButton3 sets a mode shown as "ЖМ", and the combo box shows no program while a mode is
    // set.
    click(form(), "ToolButton3");
    EXPECT_EQ(Row(0)[1], QStringLiteral("ЖМ"));
    EXPECT_EQ(programs()->currentIndex(), -1);
    Choose(programs(), 14);
    EXPECT_EQ(Row(0)[1], QStringLiteral("15"));
    EXPECT_FALSE(modeButton("ToolButton3")->isChecked());
    EXPECT_EQ(SlotsInUse(form()->workingCopy(), 0)[0].mode, 0) << "a program resets the mode";
    click(form(), "ToolButton4");
    EXPECT_EQ(SlotsInUse(form()->workingCopy(), 0)[0].program, 14) << "a mode keeps the program";
    // The time editor writes the start straight into the working copy: 7 * 3600 + 30 * 60 + 15 =
    // 27015 seconds.
    find<QTimeEdit>(form(), "DateTimePicker1")->setTime(QTime(7, 30, 15));
    EXPECT_EQ(Row(0), Texts({"1", "ОС", "07:30:15"}));
    EXPECT_EQ(SlotsInUse(form()->workingCopy(), 0)[0].start, Hours(7, 30, 15));
}

TEST_F(DayPlansWindowTest, ForeignValuesAreShownAsTheyAreAndStoredBackUnchanged)
{
    // Slot 0 holds program 0 with mode 3, and slot 1 holds program 2 starting at 25:00, which is
    // past the end of the day.
    WriteSlots(project(), 0, {Slot(0, 3, Hours(1)), Slot(2, 0, Hours(25))});
    form()->OpenWindow();
    EXPECT_EQ(Row(0), Texts({"1", "КК", "01:00:00"}));
    EXPECT_EQ(Row(1), Texts({"2", "3", "25:00:00"}));
    selectSlot(0);
    // The hidden "КК" button still shows the selected slot's mode as checked.
    EXPECT_TRUE(modeButton("ToolButton5")->isChecked());
    Choose(programs(), 1);
    // Starts 01:00 and 25:00 rise, so the check passes and 25:00 is stored back unchanged, while
    // slot 0 gives up mode 3 for the chosen program.
    save();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(StoredSlots(0)[0], (TimeSlot{0, 1, 0, Hours(1)}));
    EXPECT_EQ(StoredSlots(0)[1].start, Hours(25));
}

TEST_F(DayPlansWindowTest, EqualTimesInAnotherPlanBlockSavingUntilCorrectedAndSavedAgain)
{
    // Plan 5 has two slots at 10:00, a start that does not rise. The edit below is made in plan 0.
    WriteSlots(project(), 5, {Slot(0, 0, Hours(10)), Slot(1, 0, Hours(10))});
    form()->OpenWindow();
    Choose(programs(), 3); // an edit in plan 1, which is shown
    const ProjectBlock before = project();

    // Cancel declines the correction that the dialog offers.
    dialogs.answers = {QMessageBox::Cancel};
    save();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Некорректное время. Скорректировать?"));
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(project() == before) << "a failing plan blocks all plans";
    EXPECT_TRUE(store->modified()) << "the flag is set whatever the check says";
    EXPECT_EQ(SlotsInUse(form()->workingCopy(), 5)[1].start, Hours(10))
        << "Cancel corrects nothing";
    // Plan index 5 and slot index 1 appear one-based in the status text.
    EXPECT_TRUE(status(form()).contains(QStringLiteral("план 6, слот 2")));

    dialogs.answers = {QMessageBox::Ok};
    // Ok corrects the working copy to one second past the previous start but stores nothing, so a
    // further Save is needed.
    save();
    EXPECT_TRUE(project() == before) << "the correction is not stored yet";
    EXPECT_EQ(SlotsInUse(form()->workingCopy(), 5)[1].start, Hours(10, 0, 1));

    dialogs.shown.clear();
    // With every start rising, Save stores all plans at once, and the plan 0 program goes with
    // them.
    save();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(StoredSlots(5)[1].start, Hours(10, 0, 1));
    EXPECT_EQ(StoredSlots(0)[0].program, 3);
}

TEST_F(DayPlansWindowTest, APlanThatCannotBeCorrectedWithinTheDayIsNamedAndNothingIsStored)
{
    // Slot 1 would need a start after 23:59:59, which is outside the day, so the correction cannot
    // succeed.
    WriteSlots(project(), 3, {Slot(0, 0, Hours(23, 59, 59)), Slot(1, 0, Hours(5))});
    form()->OpenWindow();
    const ProjectBlock before = project();
    dialogs.answers = {QMessageBox::Ok};
    save();
    // The first dialog offers the correction; answering Ok brings a second one, a warning that
    // names the slot one-based.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("План 4, слот 2")));
    EXPECT_EQ(SlotsInUse(form()->workingCopy(), 3)[1].start, Hours(5));
    dialogs.answers = {QMessageBox::Ok};
    // Saving again finds the same fault, so the project stays as it was.
    save();
    EXPECT_TRUE(project() == before);
}

TEST_F(DayPlansWindowTest, ClosingWithoutSavingDropsTheEdits)
{
    form()->OpenWindow();
    Choose(programs(), 9);
    // Button2 hides the window and drops the unsaved program choice.
    click(form(), "Button2");
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(StoredSlots(0)[0].program, 0);
    EXPECT_FALSE(store->modified());
    form()->OpenWindow();
    EXPECT_EQ(Row(0)[1], QStringLiteral("1"));
}

TEST_F(DayPlansWindowTest, PlansFollowTheRingAndNeverEndUpInAnother)
{
    store->setRingCount(2);
    // Ring index 1, plan 0 gets programs 20 and 21, which are shown as 21 and 22.
    WriteSlots(store->slot(1).project, 0, {Slot(20, 0, 0), Slot(21, 0, Hours(12))});
    form()->OpenWindow();
    // An unsaved edit made while ring 1 is shown.
    Choose(programs(), 9);
    SelectRingInMainWindow(1);
    EXPECT_TRUE(status(form()).contains(QStringLiteral("кольцо 2")));
    EXPECT_EQ(Row(1), Texts({"2", "22", "12:00:00"})) << "ring 2's plans are shown";
    // Save stores ring 2's reloaded plans, so project() holds program 20 and the edit of program 9
    // reaches neither ring.
    save();
    EXPECT_EQ(StoredSlots(0)[0].program, 20);
    EXPECT_EQ(SlotsInUse(store->slot(0).project, 0)[0].program, 0) << "ring 1 untouched";

    // Without unsaved edits the window only says which ring it shows.
    SelectRingInMainWindow(0);
    EXPECT_EQ(status(form()), QStringLiteral("Показано кольцо 1"));
    EXPECT_EQ(Row(0)[1], QStringLiteral("1"));
}

// An edit that "Сохранить" has not taken over survives a switch to another window by the
// tool-bar, and closing the program asks about it, naming the window.
TEST_F(DayPlansWindowTest, UnsavedEditsSurviveTheToolBarAndExitAsksAboutThem)
{
    auto* main = windows->main();
    main->show();
    click(main, "BitBtn8"); // "Сут. планы"
    ASSERT_TRUE(form()->isVisible());
    auto* time = find<QTimeEdit>(form(), "DateTimePicker1");
    // Six Up presses on the time editor bring the start to 06:00:00, an edit that is not saved.
    for (int hour = 0; hour < 6; ++hour)
        QTest::keyClick(time, Qt::Key_Up);
    ASSERT_EQ(Row(0)[2], QStringLiteral("06:00:00"));

    // Switching through the main tool-bar to another window and back must not reload the day
    // plans.
    click(main, "BitBtn5"); // "Настройки"
    EXPECT_TRUE(windows->settings()->isVisible());
    click(main, "BitBtn8");
    EXPECT_EQ(Row(0)[2], QStringLiteral("06:00:00")) << "the edit is kept";
    EXPECT_FALSE(store->modified()) << "the project itself is unchanged";

    // No keeps the program open, and the question names the window that holds unsaved edits.
    dialogs.answers = {QMessageBox::No};
    EXPECT_FALSE(main->close());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Окна с изменениями, не сохраненными кнопкой «Сохранить»: «Дневные "
                             "планы». При выходе эти изменения будут потеряны. Выйти?"));
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(Row(0)[2], QStringLiteral("06:00:00"));

    // Yes lets it close. Only one more dialog appears because the project itself has no unsaved
    // change.
    dialogs.answers = {QMessageBox::Yes};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(dialogs.shown.size(), 2u) << "the project is unchanged: no question about it";
}
