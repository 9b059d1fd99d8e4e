// lib
#include "params/Fazas.h"
#include "params/Guard.h"
#include "params/TemplateCheck.h"
#include "params/TemplateStates.h"
#include "tests/params/ParamsWindowFixture.h"

// Qt
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

using namespace layout;

namespace {

// Drives the phase-template window through the shared parameter-window fixture. It checks how the
// grid maps template bytes to cells, how clicks and cursor keys toggle states in a working copy,
// and when Save moves that copy into the project. Column c shows template c - 1 and row r shows
// direction r - 1, with column 0 and row 0 as fixed headers. Edits stay in the working copy until
// Button2 saves them; Button1 hides the window, and OpenWindow reloads the copy from the current
// ring.
class TemplatesWindowTest : public ParamsWindowFixture {
protected:
    TForm8* form() { return windows->templates(); }
    ParameterGrid* cells() { return grid(form(), "StringGrid1"); }
    // Red cells use QColor(225, 0, 0), whose green channel is 0, so this threshold tells the two
    // states apart without fixing the exact green.
    bool green(int column, int row) { return CellColour(cells(), column, row).green() > 150; }
    void save() { click(form(), "Button2"); }
};

} // namespace

TEST_F(TemplatesWindowTest, OpenSizesTheGridToTheDirectionsAndPaintsTheStates)
{
    for (const int directions : {3, 5}) {
        SCOPED_TRACE(directions);
        project()[project::kDirectionCount] = static_cast<std::uint8_t>(directions);
        form()->OpenWindow();
        // The column count stays 33 whatever the direction count; only the rows follow it.
        EXPECT_EQ(cells()->columnCount(), 33);
        EXPECT_EQ(cells()->rowCount(), directions + 1);
        EXPECT_EQ(cells()->columnWidth(0), 100);
        EXPECT_EQ(cells()->columnWidth(32), 40);
        EXPECT_EQ(cells()->Cell(0, 0)->text(), QStringLiteral(" Напр / Фазы"));
        EXPECT_EQ(cells()->Cell(32, 0)->text(), QStringLiteral("32"));
        EXPECT_EQ(cells()->Cell(0, directions)->text(), QString::number(directions));
        // A new project: direction 1 green in template 1, direction 2 in template 2.
        EXPECT_TRUE(green(1, 1));
        EXPECT_TRUE(green(2, 2));
        EXPECT_FALSE(green(2, 1));
        EXPECT_EQ(CellColour(cells(), 2, 1), QColor(225, 0, 0));
        EXPECT_TRUE(cells()->Cell(1, 1)->text().isEmpty());
    }
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Шаблоны фаз"));
    EXPECT_EQ(find<QStatusBar>(form(), "StatusBar1")->findChild<QLabel*>()->text(),
              QStringLiteral("Выберите состояние направлений в фазах"));
}

TEST_F(TemplatesWindowTest, SelectingACellByMouseOrCursorKeysTogglesIt)
{
    project()[project::kDirectionCount] = 4;
    form()->OpenWindow();
    // Column 3, row 2 is template 2, direction 1, so selecting it toggles that state from 0 to 1.
    ClickCell(cells(), 3, 2);
    EXPECT_EQ(TemplateState(form()->workingCopy(), 2, 1), 1);
    EXPECT_TRUE(green(3, 2));
    // Moving the current cell right selects template 3 and toggles it as well, so a change of
    // selection, not only a mouse click, does the toggling.
    QTest::keyClick(cells(), Qt::Key_Right);
    EXPECT_EQ(TemplateState(form()->workingCopy(), 3, 1), 1);
    QTest::keyClick(cells(), Qt::Key_Left);
    EXPECT_EQ(TemplateState(form()->workingCopy(), 2, 1), 0) << "toggled twice";
    EXPECT_FALSE(green(3, 2));
    // Column 0 is a fixed header, so the current cell stays in column 3 and nothing toggles.
    ClickCell(cells(), 0, 2);
    EXPECT_EQ(cells()->currentColumn(), 3) << "a fixed cell cannot be selected";
    // Template 0, direction 0 starts green in a new project, so this selection turns it red.
    ClickCell(cells(), 1, 1);
    EXPECT_EQ(TemplateState(form()->workingCopy(), 0, 0), 0);
    EXPECT_EQ(TemplateState(project(), 3, 1), 0) << "nothing reaches the project before Save";
    EXPECT_FALSE(store->modified());
}

TEST_F(TemplatesWindowTest, SaveWritesOnlyTheTemplateRegionAndRefreshesTheMainWindow)
{
    project()[project::kDirectionCount] = 5;
    // With five directions the grid shows directions 0 to 4 only. The check after Save shows that
    // the working copy still carries this hidden byte into the project.
    TemplateState(project(), 0, 9) = 1; // a direction the window does not show
    form()->OpenWindow();
    ClickCell(cells(), 1, 3);
    // Another editor saves its region meanwhile: the templates window must not undo that.
    project()[project::kDayPlans] = 9;
    // The snapshot already holds the other editor's byte, so the comparison below proves Save kept
    // it.
    const ProjectBlock before = project();
    int refreshes = 0;
    QObject guard; // the document outlives the test body
    // Using guard as the context ends the connection when guard is destroyed, so the lambda never
    // touches refreshes after the test body returns.
    QObject::connect(document.get(), &ProjectDocument::refreshRequested, &guard,
                     [&refreshes] { ++refreshes; });
    save();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(TemplateState(project(), 0, 2), 1);
    EXPECT_EQ(TemplateState(project(), 0, 9), 1);
    auto others = project();
    // Putting the old template region back into a copy of the saved project must give the snapshot
    // again. That means every byte outside the region, kDayPlans included, is unchanged.
    CopyTemplateRegion(before, others);
    EXPECT_TRUE(others == before) << "only the template region changes";
    EXPECT_TRUE(store->modified());
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TemplatesWindowTest, SaveIsRefusedWhenTwoFlaggedDirectionsAreGreenTogether)
{
    struct Case {
        int from, to;
    };
    const Case cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Both flag orders must refuse Save, so each pass sets the flag one way and clears it
        // again at the end of the pass.
        ConflictFlag(project(), c.from, c.to) = 1;
        // Opening again on each pass reloads the working copy and drops the previous pass's
        // toggle.
        form()->OpenWindow();
        ClickCell(cells(), 1, 2); // template 1: directions 1 and 2 green
        // Cleared after opening, so only the prompt raised by Save is counted.
        dialogs.shown.clear();
        save();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        // This caption has three exclamation marks, unlike the one TemplatesAllowLoad shows.
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отменено!!!"));
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kTemplatesConflictText));
        // Nothing is stored whatever the answer: one button.
        EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(TemplateState(project(), 0, 1), 0);
        EXPECT_FALSE(store->modified());
        EXPECT_TRUE(green(1, 2)) << "the edit stays in the window";
        ConflictFlag(project(), c.from, c.to) = 0;
    }
    // Direction 2 red again in template 1 (the cell is current, so another one is picked first,
    // and direction 2 turns red in template 2 on the way): Save goes through.
    ClickCell(cells(), 2, 2);
    ClickCell(cells(), 1, 2);
    EXPECT_FALSE(TemplatesConflict(form()->workingCopy()));
    dialogs.shown.clear();
    save();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(store->modified());
}

TEST_F(TemplatesWindowTest, GreenCellsOfConflictingDirectionsAreMarkedWhileEditing)
{
    project()[project::kDirectionCount] = 3;
    ConflictFlag(project(), 0, 1) = 1; // 1 -> 2
    ConflictFlag(project(), 30, 2) = 1; // 31 -> 3; direction 31 is not shown
    // Template 3 has the hidden direction 30 green, so turning direction 2 green there meets a
    // flagged partner the grid does not show.
    TemplateState(project(), 3, 30) = 1;
    form()->OpenWindow();
    // Qt::UserRole + 1 holds each cell's conflict mark as a bool.
    const auto marked = [this](int column, int row) {
        return cells()->Cell(column, row)->data(Qt::UserRole + 1).toBool();
    };
    // Direction 1 is green in template 0 by default but direction 2 is red, so the flagged pair is
    // not yet green together.
    EXPECT_FALSE(marked(1, 1));
    ClickCell(cells(), 1, 2);
    EXPECT_TRUE(marked(1, 1));
    EXPECT_TRUE(marked(1, 2));
    // Partner numbers are one-based and padded with spaces, so a tooltip naming 12 or 21 would not
    // match " 2 ".
    EXPECT_TRUE(cells()->Cell(1, 1)->toolTip().contains(QLatin1String(" 2 ")));
    EXPECT_TRUE(cells()->Cell(1, 2)->toolTip().contains(QLatin1String(" 1 ")));
    ClickCell(cells(), 1, 1); // direction 1 turns red: no conflict left in template 1
    EXPECT_FALSE(marked(1, 1));
    EXPECT_FALSE(marked(1, 2));
    EXPECT_TRUE(cells()->Cell(1, 2)->toolTip().isEmpty());
    // Column 4, row 3 turns direction 2 green in template 3, where direction 30 is green and
    // flagged against it, so the tooltip names 31.
    ClickCell(cells(), 4, 3);
    EXPECT_TRUE(marked(4, 3));
    EXPECT_TRUE(cells()->Cell(4, 3)->toolTip().contains(QLatin1String("31")));
}

// The marks follow the conflict flags as "Безопасность" saves them, while the templates stay as
// toggled and unsaved.
TEST_F(TemplatesWindowTest, TheMarksFollowEverySavedChangeOfTheConflictFlags)
{
    // Both states are written explicitly, so the test does not depend on the defaults of a new
    // project.
    TemplateState(project(), 0, 0) = 1;
    TemplateState(project(), 0, 1) = 0;
    form()->OpenWindow();
    ClickCell(cells(), 1, 2); // template 1: directions 1 and 2 green, no flag between them
    const auto marked = [this](int row) {
        return cells()->Cell(1, row)->data(Qt::UserRole + 1).toBool();
    };
    ASSERT_FALSE(marked(1));

    auto* safety = windows->safety();
    safety->OpenWindow();
    auto* flags = grid(safety, "StringGrid1");
    find<QTabWidget>(safety, "PageControl1")->setCurrentIndex(0);
    // Each pass clicks the same flag cell and saves with Button1. The assertion shows that each
    // pass flips the stored flag, and the marks must follow without the templates window being
    // reopened.
    for (const bool flagged : {true, false, true}) {
        SCOPED_TRACE(flagged ? "flag set" : "flag cleared");
        ClickCell(flags, 2, 1); // the flag 1 -> 2
        click(safety, "Button1");
        ASSERT_EQ(ConflictFlag(project(), 0, 1), flagged ? 1 : 0);
        EXPECT_EQ(marked(1), flagged);
        EXPECT_EQ(marked(2), flagged);
        EXPECT_TRUE(green(1, 2)) << "the unsaved toggle stays";
    }
    // Following the flags does not count as saving: the toggle is still pending in the working
    // copy.
    EXPECT_TRUE(form()->HoldsUnsavedEdits());
}

TEST_F(TemplatesWindowTest, AWorkingCopyIsNeverSavedIntoAnotherRing)
{
    store->setRingCount(2);
    form()->OpenWindow();
    ClickCell(cells(), 1, 2);
    // Switching to ring index 1 while the window is visible reloads the working copy from that
    // ring and names the ring in the status bar. The toggle made under ring 1 is therefore gone.
    SelectRingInMainWindow(1);
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(find<QStatusBar>(form(), "StatusBar1")
                    ->currentMessage()
                    .contains(QStringLiteral("кольцо 2")));
    EXPECT_EQ(TemplateState(form()->workingCopy(), 0, 1), 0) << "reloaded from ring 2";
    save();
    // Ring 1, in slot 0, still has the state it had before the toggle.
    EXPECT_EQ(TemplateState(store->slot(0).project, 0, 1), 0);
    EXPECT_EQ(TemplateState(project(), 0, 1), 0);

    // Hidden while the ring changes: a Save that still reaches the window saves nothing.
    ClickCell(cells(), 1, 2);
    // Button1 hides the window while it still holds a toggle.
    click(form(), "Button1");
    EXPECT_FALSE(form()->isVisible());
    SelectRingInMainWindow(0);
    // Clearing the flag lets the last check show that the direct Button2Click stored nothing.
    store->setModified(false);
    // Called directly to reach the save handler while the window is hidden.
    form()->Button2Click();
    EXPECT_EQ(TemplateState(project(), 0, 1), 0);
    EXPECT_EQ(TemplateState(store->slot(1).project, 0, 1), 0);
    EXPECT_FALSE(store->modified());
}

TEST_F(TemplatesWindowTest, CloseHidesAndTheNextOpenDropsUnsavedToggles)
{
    form()->OpenWindow();
    // Column 5, row 1 is template 4, direction 0.
    ClickCell(cells(), 5, 1);
    click(form(), "Button1");
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(TemplateState(form()->workingCopy(), 4, 0), 1) << "kept until the next opening";
    form()->OpenWindow();
    EXPECT_EQ(TemplateState(form()->workingCopy(), 4, 0), 0);
    EXPECT_FALSE(green(5, 1));
}
