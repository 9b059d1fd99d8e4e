// lib
#include "safety/SafetyCheckWindow.h"
#include "support/AppFixture.h"
#include "support/SafetyProjects.h"

// Qt
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace safetyprojects;

namespace {

constexpr int kTextColumn = 6;

class SafetyCheckWindowTest : public AppFixture {
protected:
    SafetyCheckWindow* form() { return windows->safetyCheck(); }
    QTableWidget* table() { return find<QTableWidget>(form(), "StringGridFindings"); }
    QString summary() { return find<QLabel>(form(), "LabelSummary")->text(); }

    void plant(const std::function<void(ProjectStore&)>& fault)
    {
        MakeSoundCrossing(*store);
        fault(*store);
        document->announceCurrentRingReplaced();
        windows->main()->RefreshMainWindow();
    }

    void clickToolButton(const char* name)
    {
        QTest::mouseClick(find<QToolButton>(windows->main(), name), Qt::LeftButton);
    }

    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < table()->columnCount(); ++c)
            cells << table()->item(r, c)->text();
        return cells;
    }

    void doubleClickRow(int r)
    {
        const QRect cell = table()->visualItemRect(table()->item(r, kTextColumn));
        // A double click reaches a view as a click followed by the second press.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    int shownRing() { return find<QComboBox>(windows->main(), "ComboBox2")->currentIndex(); }
    int shownProgram() { return find<QComboBox>(windows->main(), "ComboBoxProgs")->currentIndex(); }
    QString shownPhase() { return find<QLabel>(windows->main(), "Panel5")->text(); }

    // Shows ring 2, program 3 as the user does: the ring list, then "Следующая программа" twice.
    void showAnotherRingAndProgram()
    {
        auto* rings = find<QComboBox>(windows->main(), "ComboBox2");
        rings->setCurrentIndex(1);
        emit rings->activated(1);
        clickToolButton("Button6");
        clickToolButton("Button6");
        ASSERT_EQ(shownRing(), 1);
        ASSERT_EQ(shownProgram(), 2);
    }
};

} // namespace

TEST_F(SafetyCheckWindowTest, ListsExactlyThePlantedFindingOfEachProject)
{
    for (const auto& fault : PlantedFaults()) {
        SCOPED_TRACE(fault.name);
        plant(fault.plant);
        clickToolButton("BitBtnSafetyCheck");
        ASSERT_TRUE(form()->isVisible());
        ASSERT_EQ(table()->rowCount(), static_cast<int>(fault.findings.size()));
        for (int r = 0; r < table()->rowCount(); ++r) {
            const auto& expected = fault.findings[static_cast<std::size_t>(r)];
            const auto cells = row(r);
            EXPECT_EQ(cells[0], expected.severity() == Severity::Error
                                    ? QStringLiteral("Ошибка")
                                    : QStringLiteral("Предупреждение"));
            EXPECT_EQ(cells[1], QString::number(expected.ring + 1));
            EXPECT_EQ(cells[kTextColumn], QString::fromStdString(FindingDescription(expected)));
        }
    }
}

TEST_F(SafetyCheckWindowTest, ShowsEveryPlaceOfAFindingInItsColumns)
{
    plant([](ProjectStore& s) { SetExtra(s, 2, 1, phase::kGreenExtra1, 1); });
    find<QAction>(windows->main(), "NSafetyCheck")->trigger();
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(row(0).mid(0, kTextColumn),
              (QStringList{QStringLiteral("Ошибка"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("23"), QStringLiteral("1 и 2")}));
    EXPECT_EQ(summary(), QStringLiteral("Ошибок: 1, предупреждений: 0"));

    // A finding without program, phase or second leaves those cells empty.
    plant([](ProjectStore& s) { ConflictTime(Block(s), 0, 2) = 4; });
    find<QAction>(windows->main(), "NSafetyCheck")->trigger();
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(row(0).mid(0, kTextColumn),
              (QStringList{QStringLiteral("Предупреждение"), QStringLiteral("1"), QString(),
                           QString(), QString(), QStringLiteral("1 и 3")}));
    EXPECT_EQ(summary(), QStringLiteral("Ошибок: 0, предупреждений: 1"));
}

TEST_F(SafetyCheckWindowTest, FollowsTheEditsWhileShown)
{
    plant([](ProjectStore&) {});
    clickToolButton("BitBtnSafetyCheck");
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(summary(), QStringLiteral("Замечаний нет"));

    document->RecordEdit(QStringLiteral("Правка"),
                         [this] { TemplateState(Block(*store), 0, 1) = 1; });
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(form()->findings()[0].kind, FindingKind::ConflictingGreens);

    find<QAction>(windows->main(), "ActionUndo")->trigger();
    EXPECT_EQ(table()->rowCount(), 0);
}

TEST_F(SafetyCheckWindowTest, DoubleClickShowsTheRingProgramAndPhaseOfTheFinding)
{
    plant([](ProjectStore& s) { SetExtra(s, 2, 1, phase::kGreenExtra1, 1); });
    showAnotherRingAndProgram();
    find<QAction>(windows->main(), "NSafetyCheck")->trigger();
    ASSERT_EQ(table()->rowCount(), 1);

    doubleClickRow(0);
    EXPECT_EQ(store->currentRing(), 0);
    EXPECT_EQ(store->selectedProgram(), 0);
    EXPECT_EQ(shownRing(), 0);
    EXPECT_EQ(shownProgram(), 0);
    EXPECT_EQ(shownPhase(), QStringLiteral("2"));
    // The ring shown again is the one the finding came from, not a copy of the other ring.
    EXPECT_EQ(table()->rowCount(), 1);
}

TEST_F(SafetyCheckWindowTest, DoubleClickOnAFindingWithoutProgramLeavesTheMainWindow)
{
    plant([](ProjectStore& s) {
        ConflictFlag(Block(s), 1, 0) = 0;
        ConflictTime(Block(s), 1, 0) = 0;
    });
    showAnotherRingAndProgram();
    clickToolButton("BitBtnSafetyCheck");
    ASSERT_EQ(table()->rowCount(), 1);
    doubleClickRow(0);
    EXPECT_EQ(shownRing(), 1);
    EXPECT_EQ(shownProgram(), 2);
}
