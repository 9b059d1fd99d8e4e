// lib
#include "plans/SchedulePreview.h"
#include "plans/Dayplans.h"
#include "plans/ScheduleTimeline.h"
#include "plans/Weeksplans.h"
#include "plans/Year.h"
#include "tests/plans/PlansWindowFixture.h"

// Qt
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QTimeEdit>

using namespace layout;

namespace {

// Helpers read the preview's child widgets by the object names the tests pass. The labels, the
// date edit and the band table are all reached through preview().
class SchedulePreviewTest : public PlansWindowFixture {
protected:
    SchedulePreview* preview() { return windows->schedule(); }
    ScheduleTimeline* timeline() { return preview()->timeline(); }
    QString label(const char* name) { return find<QLabel>(preview(), name)->text(); }
    void showDate(QDate date) { find<QDateEdit>(preview(), "DateEdit1")->setDate(date); }
    // Rows follow the bands in time order. In these tests column 0 holds the start, 1 the end, 2
    // the slot text and 3 the plan and slot the band came from.
    QString bandCell(int row, int column)
    {
        return find<QTableWidget>(preview(), "StringGridBands")->item(row, column)->text();
    }
};

} // namespace

TEST_F(SchedulePreviewTest, OpensFromEachPlanWindowOnTodayAndShowsTheChainOfTheChosenDate)
{
    // 14 December 2026, a Monday, lies in week 51.
    YearPlanWeek(project(), 51) = 4;
    // Stored bytes are zero-based and the labels add one: week plan byte 4 shows as 5 and day plan
    // byte 9 shows as 10.
    WeekPlanDay(project(), 4, 1) = 9;
    // Monday's day plan starts its first slot at 06:00, so the hours before it belong to the
    // previous day's last slot.
    WriteSlots(project(), 9, {Slot(2, 0, Hours(6)), Slot(0, 1, Hours(22, 30))});
    WriteSlots(project(), 0, {Slot(7, 0, Hours(5))}); // Sunday's plan: its slot runs past midnight
    for (PlanWindow* window : std::initializer_list<PlanWindow*>{
             windows->dayPlans(), windows->weekPlans(), windows->yearPlan()}) {
        // Hiding the preview first makes each visibility check depend on that window's own
        // ButtonSchedule, not on an earlier click.
        preview()->hide();
        window->OpenWindow();
        click(window, "ButtonSchedule");
        EXPECT_TRUE(preview()->isVisible()) << window->objectName().toStdString();
    }
    // The preview opens on today's date before any date is chosen.
    EXPECT_EQ(find<QDateEdit>(preview(), "DateEdit1")->date(), QDate::currentDate());

    showDate(QDate(2026, 12, 14));
    EXPECT_EQ(label("LabelWeek"), QStringLiteral("51"));
    EXPECT_EQ(label("LabelWeekPlan"), QStringLiteral("5"));
    EXPECT_EQ(label("LabelWeekday"), QStringLiteral("понедельник"));
    EXPECT_EQ(label("LabelDayPlan"), QStringLiteral("10"));
    EXPECT_EQ(label("LabelRing"), QStringLiteral("1"));

    // The three bands are 00:00–06:00 carried from Sunday, 06:00–22:30 and 22:30–24:00. The middle
    // one is not checked here.
    ASSERT_EQ(timeline()->bands().size(), 3u);
    EXPECT_EQ(bandCell(0, 0), QStringLiteral("00:00:00"));
    EXPECT_EQ(bandCell(0, 1), QStringLiteral("06:00:00"));
    EXPECT_EQ(bandCell(0, 2), QStringLiteral("Программа 8"));
    // Sunday reaches day plan 1 through week plan 4's Sunday byte, which is left at 0. The
    // description names that plan one-based together with the carried slot's own start, 05:00.
    EXPECT_EQ(bandCell(0, 3), QStringLiteral("план 1, слот 1 предыдущего дня, с 05:00:00"));
    EXPECT_EQ(bandCell(2, 0), QStringLiteral("22:30:00"));
    // The last band ends at 24:00:00 rather than wrapping to 00:00:00.
    EXPECT_EQ(bandCell(2, 1), QStringLiteral("24:00:00"));
    // Mode 1 shows its name in place of the program number.
    EXPECT_EQ(bandCell(2, 2), QStringLiteral("ЖМ"));
    EXPECT_EQ(bandCell(2, 3), QStringLiteral("план 10, слот 2"));
}

TEST_F(SchedulePreviewTest, BandsSpanTheirTimesAndHoveringShowsTheirDetails)
{
    // All week and day bytes are zero, so every day runs day plan 1. Its first slot starts at
    // 00:00, so no band is carried from the day before.
    WriteSlots(project(), 0, {Slot(0, 0, 0), Slot(3, 0, Hours(6)), Slot(0, 2, Hours(18))});
    // A fixed size gives the timeline a known width for the pixel checks.
    preview()->resize(800, 500);
    preview()->OpenWindow();
    ASSERT_EQ(timeline()->bands().size(), 3u);
    const QRect morning = timeline()->BandRect(0);
    const QRect day = timeline()->BandRect(1);
    const QRect evening = timeline()->BandRect(2);
    EXPECT_EQ(morning.right() + 1, day.left());
    // Band width follows duration: 06:00–18:00 is twice 18:00–24:00, with two pixels of rounding
    // allowed.
    EXPECT_NEAR(day.width(), 2 * evening.width(), 2) << "12 hours against 6";
    EXPECT_EQ(timeline()->BandAt(day.center()), 1);
    // A point below the band strip hits no band and yields -1.
    EXPECT_EQ(timeline()->BandAt(QPoint(day.center().x(), day.bottom() + 5)), -1);
    EXPECT_EQ(timeline()->BandHint(1),
              QStringLiteral("Программа 4\n06:00:00 – 18:00:00\nСлот 2 суточного плана 1"));
    // Mode 2 replaces the program name with "ОС"; only the start of the hint is checked.
    EXPECT_TRUE(timeline()->BandHint(2).startsWith(QStringLiteral("ОС\n18:00:00 – 24:00:00")));
}

TEST_F(SchedulePreviewTest, UnsavedEditsOfAPlanWindowAreShownAndMarkedUntilSavedOrDropped)
{
    preview()->OpenWindow();
    auto* dayPlans = windows->dayPlans();
    dayPlans->OpenWindow();
    // The preview shows the draft before any save. The stored plan gives one band from 00:00,
    // while the draft gives two, the second from 04:00.
    find<QTimeEdit>(dayPlans, "DateTimePicker1")->setTime(QTime(4, 0, 0));
    EXPECT_EQ(label("LabelDrafts"),
              QStringLiteral("Показаны несохраненные изменения: Дневные планы"));
    ASSERT_EQ(timeline()->bands().size(), 2u);
    EXPECT_EQ(timeline()->bands()[1].from, Hours(4));

    click(dayPlans, "Button2"); // closed without saving: back to the stored plans
    EXPECT_EQ(label("LabelDrafts"), QString());
    ASSERT_EQ(timeline()->bands().size(), 1u);
    EXPECT_EQ(timeline()->bands()[0].from, 0u);

    auto* yearPlan = windows->yearPlan();
    yearPlan->OpenWindow();
    // Combo indices are zero-based. With ComboBox1 left on week 1, the range covers weeks 1 to 54
    // with week plan 16, and Button3 applies it, so today's week shows 16 as a draft.
    find<QComboBox>(yearPlan, "ComboBox2")->setCurrentIndex(53);
    find<QComboBox>(yearPlan, "ComboBox3")->setCurrentIndex(15);
    click(yearPlan, "Button3");
    EXPECT_EQ(label("LabelWeekPlan"), QStringLiteral("16"));
    EXPECT_FALSE(label("LabelDrafts").isEmpty());
    // After Button1 stores the range, the draft note goes away but 16 stays, because it is now the
    // stored value.
    click(yearPlan, "Button1");
    EXPECT_EQ(label("LabelDrafts"), QString());
    EXPECT_EQ(label("LabelWeekPlan"), QStringLiteral("16"));
}

TEST_F(SchedulePreviewTest, AYearPlanByteThatNamesNoWeekPlanShowsNoPlansAndNoBands)
{
    // Byte 20 names no week plan, and the label shows it one-based as 21. Nothing further down the
    // chain is resolved.
    for (int week = 1; week <= kYearWeeks; ++week)
        YearPlanWeek(project(), week) = 20;
    preview()->OpenWindow();
    showDate(QDate(2026, 3, 4));
    EXPECT_TRUE(label("LabelWeekPlan").startsWith(QStringLiteral("нет")));
    EXPECT_TRUE(label("LabelWeekPlan").contains(QStringLiteral("21")));
    EXPECT_EQ(label("LabelDayPlan"), QStringLiteral("нет"));
    EXPECT_TRUE(timeline()->bands().empty());
}
