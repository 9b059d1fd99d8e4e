// lib
#include "plans/Weeksplans.h"
#include "plans/Year.h"
#include "tests/plans/PlansWindowFixture.h"

// Qt
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

using namespace layout;

namespace {

// showPlan selects a zero-based week plan in the list, and dayList returns the combo box for a
// weekday.
class WeekPlansWindowTest : public PlansWindowFixture {
protected:
    TForm4* form() { return windows->weekPlans(); }
    QComboBox* dayList(int day) { return find<QComboBox>(form(), dayNames[day]); }
    void showPlan(int w) { find<QListWidget>(form(), "ListBox1")->setCurrentRow(w); }

    // Index 0 is Sunday, matching weekday 0 in WeekPlanDay.
    static constexpr const char* dayNames[kDaysPerWeek] = {
        "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7"};
};

// These helpers take one-based weeks and plans and turn them into zero-based combo indices and
// grid rows.
class YearPlanWindowTest : public PlansWindowFixture {
protected:
    TForm5* form() { return windows->yearPlan(); }
    QTableWidget* weeks() { return find<QTableWidget>(form(), "StringGrid1"); }
    // Column 1 holds the week's plan and column 0 the week's number.
    QTableWidgetItem* planCell(int week) { return weeks()->item(week - 1, 1); }
    void setRange(int from, int to, int plan)
    {
        find<QComboBox>(form(), "ComboBox1")->setCurrentIndex(from - 1);
        find<QComboBox>(form(), "ComboBox2")->setCurrentIndex(to - 1);
        find<QComboBox>(form(), "ComboBox3")->setCurrentIndex(plan - 1);
        // Button3 applies the chosen range to the grid only; nothing is stored until a save.
        click(form(), "Button3");
    }
    // Types into a week's cell and leaves it for another cell, as the user does.
    void type(int week, const QString& text, int nextWeek)
    {
        weeks()->setCurrentCell(week - 1, 1);
        planCell(week)->setText(text);
        // Leaving the cell for another one is what commits the typed text in these tests.
        weeks()->setCurrentCell(nextWeek - 1, 1);
    }
};

} // namespace

TEST_F(WeekPlansWindowTest, ANewProjectShowsDayPlanOneForEveryDayOfEveryWeekPlan)
{
    form()->OpenWindow();
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Недельные планы"));
    // Each combo lists 16 day plans, and a zero byte shows as "1".
    for (int w = 0; w < project::kWeekPlanCount; ++w) {
        showPlan(w);
        for (int day = 0; day < kDaysPerWeek; ++day) {
            ASSERT_EQ(dayList(day)->count(), 16);
            EXPECT_EQ(dayList(day)->currentText(), QStringLiteral("1")) << w << " " << day;
        }
    }
}

TEST_F(WeekPlansWindowTest, DaysOfSeveralPlansAreStoredAtOnceAndSaveHidesTheWindow)
{
    form()->OpenWindow();
    showPlan(2);
    Choose(dayList(0), 4); // Sunday of week plan 3: day plan 5
    showPlan(15);
    Choose(dayList(6), 15); // Saturday of week plan 16: day plan 16
    EXPECT_EQ(WeekPlanDay(project(), 2, 0), 0) << "nothing reaches the ring before Save";
    // Button1 stores the edits of both week plans viewed, not only the one on screen.
    click(form(), "Button1");
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(WeekPlanDay(project(), 2, 0), 4);
    EXPECT_EQ(WeekPlanDay(project(), 15, 6), 15);
    // Each week plan takes seven bytes from kWeekPlans, so week plan 15's Saturday is at
    // kWeekPlans + 7·15 + 6 = kWeekPlans + 111.
    EXPECT_EQ(project()[project::kWeekPlans + 7 * 15 + 6], 15);
    EXPECT_TRUE(store->modified());
}

TEST_F(WeekPlansWindowTest, ClosingWithoutSavingLeavesTheRingAndReopeningShowsTheStoredPlan)
{
    WeekPlanDay(project(), 0, 3) = 7;
    form()->OpenWindow();
    showPlan(0);
    Choose(dayList(3), 1);
    // Button2 closes without saving, so the ring keeps 7 and the store stays unmodified.
    click(form(), "Button2");
    EXPECT_EQ(WeekPlanDay(project(), 0, 3), 7);
    EXPECT_FALSE(store->modified());
    form()->OpenWindow();
    // Reopening shows the stored byte 7, one-based as "8", and not the dropped choice.
    EXPECT_EQ(dayList(3)->currentText(), QStringLiteral("8"));
}

TEST_F(WeekPlansWindowTest, AForeignDayPlanByteShowsNothingAndIsKept)
{
    WeekPlanDay(project(), 0, 1) = 40;
    form()->OpenWindow();
    showPlan(0);
    // Byte 40 has no entry among the 16, so the combo selects nothing.
    EXPECT_EQ(dayList(1)->currentIndex(), -1);
    Choose(dayList(2), 3);
    click(form(), "Button1");
    // The unselected day keeps byte 40 through Save, while the edited day stores 3.
    EXPECT_EQ(WeekPlanDay(project(), 0, 1), 40);
    EXPECT_EQ(WeekPlanDay(project(), 0, 2), 3);
}

TEST_F(YearPlanWindowTest, TheGridListsFiftyFourWeeksAndTheRangeListsStartAtOneToSix)
{
    YearPlanWeek(project(), 54) = 15;
    YearPlanWeek(project(), 20) = 16; // foreign: names no week plan
    form()->OpenWindow();
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Годовой план"));
    ASSERT_EQ(weeks()->rowCount(), 54);
    EXPECT_EQ(weeks()->horizontalHeaderItem(0)->text(), QStringLiteral("№ недели"));
    EXPECT_EQ(weeks()->horizontalHeaderItem(1)->text(), QStringLiteral("Нед. план"));
    // Widths and row height are fixed values the window sets.
    EXPECT_EQ(weeks()->columnWidth(0), 150);
    EXPECT_EQ(weeks()->columnWidth(1), 100);
    EXPECT_EQ(weeks()->rowHeight(10), 25);
    EXPECT_EQ(weeks()->item(53, 0)->text(), QStringLiteral("54"));
    EXPECT_FALSE(weeks()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(planCell(1)->text(), QStringLiteral("1"));
    // Byte 15 shows as "16", while byte 16 names no week plan and leaves its cell empty.
    EXPECT_EQ(planCell(54)->text(), QStringLiteral("16"));
    EXPECT_EQ(planCell(20)->text(), QString());
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox1")->currentText(), QStringLiteral("1"));
    // The range defaults to weeks 1 to 6 and plan 1. The end list holds 54 weeks and the plan list
    // 16 plans.
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox2")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox3")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox2")->count(), 54);
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox3")->count(), 16);

    click(form(), "Button1");
    EXPECT_EQ(YearPlanWeek(project(), 20), 16) << "kept through a Save";
}

TEST_F(YearPlanWindowTest, SetRangeTakesWeeksInEitherOrderAndOverwritesUncommittedTyping)
{
    form()->OpenWindow();
    weeks()->setCurrentCell(4, 1);
    planCell(5)->setText(QStringLiteral("9")); // typed, not yet committed by leaving the cell
    // Weeks given in reverse still cover 3 to 10, and the uncommitted "9" in week 5 is overwritten
    // by 5.
    setRange(10, 3, 5);
    EXPECT_EQ(planCell(5)->text(), QStringLiteral("5"));
    setRange(54, 54, 2);
    click(form(), "Button1");
    for (int week = 1; week <= kYearWeeks; ++week) {
        // Each stored byte is one less than the plan shown: weeks 3–10 store 4 for plan 5, week 54
        // stores 1 for plan 2, and all others stay 0.
        const int expected = week == 54 ? 1 : week >= 3 && week <= 10 ? 4 : 0;
        EXPECT_EQ(project()[project::kYearPlan + week - 1], expected) << week;
    }
}

TEST_F(YearPlanWindowTest, ANumberOutsideOneToSixteenIsRefusedByWeekAndTextIsDropped)
{
    YearPlanWeek(project(), 30) = 2;
    form()->OpenWindow();
    struct Case {
        QString typed;
        QString refusal; // empty: dropped without a word, as any text that is no number
    };
    // 17, 99 and 0 lie outside 1–16 and raise a message naming the week. Text that is no number,
    // and the empty string, are dropped without a message.
    const Case cases[] = {
        {QStringLiteral("17"), QStringLiteral("«Нед. план, неделя 30»: допустимо от 1 до 16")},
        {QStringLiteral("99"), QStringLiteral("«Нед. план, неделя 30»: допустимо от 1 до 16")},
        {QStringLiteral("0"), QStringLiteral("«Нед. план, неделя 30»: допустимо от 1 до 16")},
        {QStringLiteral("план"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        type(30, c.typed, 31);
        // In every case the cell returns to the stored byte 2, shown as "3".
        EXPECT_EQ(planCell(30)->text(), QStringLiteral("3")) << c.typed.toStdString();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.empty());
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, c.refusal);
        }
    }
    // Refused or dropped input leaves the store unmodified.
    EXPECT_FALSE(store->modified());
    type(12, QStringLiteral("7"), 13);
    EXPECT_EQ(planCell(12)->text(), QStringLiteral("7"));
    weeks()->setCurrentCell(40, 1);
    planCell(41)->setText(QStringLiteral("word"));
    // Week 41's "word" was never committed by leaving the cell, so Save drops it and the cell
    // shows the stored "1" again.
    click(form(), "Button1"); // Save reads the grid too
    EXPECT_EQ(planCell(41)->text(), QStringLiteral("1"));
    // Week 12 sits at offset 11 from kYearPlan and stores 6 for plan 7.
    EXPECT_EQ(project()[project::kYearPlan + 11], 6);
    EXPECT_EQ(YearPlanWeek(project(), 30), 2);
    EXPECT_EQ(YearPlanWeek(project(), 41), 0);
    EXPECT_TRUE(store->modified());
}

TEST_F(YearPlanWindowTest, SaveRefusesAWeekPlanThatDoesNotExistAndStoresNothing)
{
    form()->OpenWindow();
    setRange(1, 2, 4); // an edit that the refused save must not store either
    weeks()->setCurrentCell(9, 1);
    // The first key opens the cell editor; the second key and Return go to the editor, making
    // "99".
    QTest::keyClicks(weeks(), QStringLiteral("9"));
    auto* editor = weeks()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid takes the editor's text in a queued call
    EXPECT_EQ(planCell(10)->text(), QStringLiteral("99"));
    const ProjectBlock before = project();
    click(form(), "Button1");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("«Нед. план, неделя 10»: допустимо от 1 до 16"));
    // The whole block equals the copy taken before Save, so the range edit for weeks 1–2 is not
    // stored either.
    EXPECT_TRUE(project() == before);
    EXPECT_FALSE(store->modified());
    // The refused cell falls back to its stored "1", while the range edit for weeks 1–2 stays in
    // the grid.
    EXPECT_EQ(planCell(10)->text(), QStringLiteral("1"));
    EXPECT_EQ(planCell(1)->text(), QStringLiteral("4")) << "the other edits stay in the window";
}

TEST_F(YearPlanWindowTest, AYearPlanNeverEndsUpInAnotherRing)
{
    store->setRingCount(2);
    // Ring 2's week 1 stores 9, which shows as "10".
    YearPlanWeek(store->slot(1).project, 1) = 9;
    form()->OpenWindow();
    setRange(1, 54, 3);
    // Switching rings in the main window reloads the grid from ring 2, and the status line names
    // that ring. The weeks 1–54 range made under ring 1 is no longer shown.
    SelectRingInMainWindow(1);
    EXPECT_TRUE(status(form()).contains(QStringLiteral("кольцо 2")));
    EXPECT_EQ(planCell(1)->text(), QStringLiteral("10"));
    EXPECT_EQ(planCell(2)->text(), QStringLiteral("1"));
    click(form(), "Button1");
    // After Save, week 2 is still 0 both in project() and in ring 1's block, so the range reached
    // neither.
    EXPECT_EQ(YearPlanWeek(project(), 2), 0);
    EXPECT_EQ(YearPlanWeek(store->slot(0).project, 2), 0);
}
