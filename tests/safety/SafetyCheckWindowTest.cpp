// lib
#include "safety/SafetyCheckWindow.h"
#include "common/WorkingCopyWindow.h"
#include "params/Fazas.h"
#include "params/Napr.h"
#include "params/ParameterGrid.h"
#include "support/AppFixture.h"
#include "support/SafetyProjects.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace safetyprojects;

namespace {

// Columns 0 to 5 hold the severity, the ring and the finding's place (program, phase, second,
// directions), and the finding's text sits in column 6.
constexpr int kTextColumn = 6;

// Drives the safety check window and the main window it points into, through the fixture's
// windows, store and document.
class SafetyCheckWindowTest : public AppFixture {
protected:
    SafetyCheckWindow* form() { return windows->safetyCheck(); }
    QTableWidget* table() { return find<QTableWidget>(form(), "StringGridFindings"); }
    QString summary() { return find<QLabel>(form(), "LabelSummary")->text(); }

    // Resets to the sound crossing before each fault, then announces the replaced ring and
    // refreshes the main window so the checks read the faulted project.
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

    // Reads the text of every cell in the row. Each cell of the row must hold an item.
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < table()->columnCount(); ++c)
            cells << table()->item(r, c)->text();
        return cells;
    }

    // Aims at the centre of the text column's cell of that row.
    void doubleClickRow(int r)
    {
        const QRect cell = table()->visualItemRect(table()->item(r, kTextColumn));
        // A double click reaches a view as a click followed by the second press.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Both combo indexes are zero-based, so ring 2 reads as 1. Panel5 shows the phase as text.
    int shownRing() { return find<QComboBox>(windows->main(), "ComboBox2")->currentIndex(); }
    int shownProgram() { return find<QComboBox>(windows->main(), "ComboBoxProgs")->currentIndex(); }
    QString shownPhase() { return find<QLabel>(windows->main(), "Panel5")->text(); }

    // Shows ring 2, program 3 as the user does: the ring list, then "Следующая программа" twice.
    void showAnotherRingAndProgram()
    {
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to make the main window switch rings.
        auto* rings = find<QComboBox>(windows->main(), "ComboBox2");
        rings->setCurrentIndex(1);
        emit rings->activated(1);
        clickToolButton("Button6");
        // Two presses from program 1 leave program index 2.
        clickToolButton("Button6");
        ASSERT_EQ(shownRing(), 1);
        ASSERT_EQ(shownProgram(), 2);
    }
};

} // namespace

// Rows must match the planted faults' findings one for one and in the same order. Column 0 gives
// the severity word, and column 1 gives the ring counted from 1.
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

// The intergreen fault fills every place: ring 1, program 1, phase 2, second 23 and directions 1
// and 2. The matrix-time fault that follows has no program, phase or second, so those cells stay
// empty.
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

// The edit is recorded while the window is open, and the table updates without another check. Undo
// then empties the table again.
TEST_F(SafetyCheckWindowTest, FollowsTheEditsWhileShown)
{
    plant([](ProjectStore&) {});
    clickToolButton("BitBtnSafetyCheck");
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(summary(), QStringLiteral("Замечаний нет"));

    document->RecordEdit(QStringLiteral("Правка"),
                         [this] { TemplateState(Block(*store), 0, 1) = 1; });
    // Template 1 is in every program: those no plan runs hold the conflict too.
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(form()->findings()[0].kind, FindingKind::ConflictingGreens);
    EXPECT_EQ(form()->findings()[1].kind, FindingKind::LatentError);

    find<QAction>(windows->main(), "ActionUndo")->trigger();
    EXPECT_EQ(table()->rowCount(), 0);
}

// The finding lies in ring 1, program 1. Ring 2, program 3 is shown first, so the double click has
// to switch both and select phase 2.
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

// A tab of -1, a null grid or a direction of -1 leaves that check out for the case. Cells are
// compared as (column, row).
TEST_F(SafetyCheckWindowTest, DoubleClickOnAFindingWithoutProgramOpensTheWindowThatEditsIt)
{
    // Shown in ring 1 (0-based 0) while ring 2 is shown; a grid cell is (column, row).
    struct Case {
        const char* name;
        std::function<void(ProjectStore&)> plant;
        const char* window;
        int tab; // of the safety window's pages, else -1
        const char* grid;
        QPoint cell; // column, row
        int direction; // selected in the directions window, else -1
    };
    const std::vector<Case> cases = {
        {"one-sided flag: the flag [1][2]",
         [](ProjectStore& s) {
             ConflictFlag(Block(s), 1, 0) = 0;
             ConflictTime(Block(s), 1, 0) = 0;
         },
         "Form7",
         0,
         "StringGrid1",
         {2, 1},
         -1},
        {"time without its flag: the time [1][3]",
         [](ProjectStore& s) { ConflictTime(Block(s), 0, 2) = 4; },
         "Form7",
         1,
         "StringGrid2",
         {3, 1},
         -1},
        {"template byte: direction 2 of template 3",
         [](ProjectStore& s) { TemplateState(Block(s), 2, 1) = 2; },
         "Form8",
         -1,
         "StringGrid1",
         {3, 2},
         -1},
        {"shared output: approach 2, which drives group 2",
         [](ProjectStore& s) {
             auto record = DirectionRecord(s.slot(1).project, 0);
             record[direction::kRed1 + direction::kGroup] = 2;
             record[direction::kRed1 + direction::kColour] = kColourRed;
         },
         "Form13",
         -1,
         nullptr,
         {},
         1},
        // The findings of the outputs open the directions window on the direction wired wrong,
        // a program's as well.
        {"output twice: approach 2's green, also the crossing's waiting indicator",
         [](ProjectStore& s) {
             auto record = DirectionRecord(Block(s), 2);
             record[direction::kYellow1 + direction::kGroup] = 2;
             record[direction::kYellow1 + direction::kColour] = kColourGreen;
         },
         "Form13",
         -1,
         nullptr,
         {},
         1},
        {"group beyond the blocks: the crossing",
         [](ProjectStore& s) {
             DirectionRecord(Block(s), 2)[direction::kYellow1 + direction::kGroup] = 9;
         },
         "Form13",
         -1,
         nullptr,
         {},
         2},
        {"no red output: the crossing",
         [](ProjectStore& s) {
             DirectionRecord(Block(s), 2)[direction::kRed1 + direction::kGroup] = 0;
         },
         "Form13",
         -1,
         nullptr,
         {},
         2},
        {"dual indication in program 1: approach 1's yellow on its own green",
         [](ProjectStore& s) {
             auto record = DirectionRecord(Block(s), 0);
             record[direction::kYellow1 + direction::kColour] = kColourGreen;
         },
         "Form13",
         -1,
         nullptr,
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plant(c.plant);
        // The block is copied before any navigation and later compared with the opened editor's
        // working copy.
        const ProjectBlock before = Block(*store);
        showAnotherRingAndProgram();
        clickToolButton("BitBtnSafetyCheck");
        ASSERT_GE(table()->rowCount(), 1);
        doubleClickRow(0);

        EXPECT_EQ(shownRing(), 0);
        QWidget* window = nullptr;
        // Top-level widgets are searched by object name. If two share the name, the last one found
        // is kept.
        for (auto* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(c.window))
                window = widget;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // The tab is checked only for cases whose window has safety pages.
        if (c.tab >= 0) {
            EXPECT_EQ(find<QTabWidget>(window, "PageControl1")->currentIndex(), c.tab);
        }
        if (c.grid) {
            auto* grid = find<QTableWidget>(window, c.grid);
            EXPECT_EQ(QPoint(grid->currentColumn(), grid->currentRow()), c.cell);
        }
        if (c.direction >= 0) {
            EXPECT_EQ(windows->directions()->selectedDirection(), c.direction);
        }
        // Every window opened here must hold a working copy. Comparing that copy with the block
        // shows that selecting the cell edits nothing.
        auto* editor = qobject_cast<WorkingCopyWindow*>(window);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->workingCopy(), before) << "showing a cell toggles nothing";
        // Hiding the window means the next case has to open it again.
        window->hide();
    }
}

// The templates window is opened first and edited without saving, and only then does the double
// click point it at the faulty template byte.
TEST_F(SafetyCheckWindowTest, DoubleClickKeepsTheUnsavedEditsOfTheWindowItOpens)
{
    plant([](ProjectStore& s) { TemplateState(Block(s), 2, 1) = 2; });
    find<QAction>(windows->main(), "N4")->trigger();
    find<QAction>(windows->main(), "NSafetyCheck")->trigger();
    auto* templates = windows->templates();
    auto* grid = find<ParameterGrid>(templates, "StringGrid1");
    // Direction 1 into template 5, not yet saved.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(5, 1).center());
    ASSERT_EQ(TemplateState(templates->workingCopy(), 4, 0), 1);
    ASSERT_TRUE(templates->HoldsUnsavedEdits());

    ASSERT_EQ(form()->findings().front().kind, FindingKind::TemplateByte);
    doubleClickRow(0);
    // The unsaved value survives, and only the selection moves to column 3, row 2, the byte of the
    // finding.
    EXPECT_EQ(TemplateState(templates->workingCopy(), 4, 0), 1);
    EXPECT_EQ(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(3, 2));
}
