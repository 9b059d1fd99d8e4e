// The project's undo history as the user drives it: every kind of edit is one named step,
// undo and redo restore the exact project, the ring follows, working copies reload and the
// modified flag is clear exactly at the saved state.

// lib
#include "common/WorkingCopyNotice.h"
#include "editor/DiagramState.h"
#include "editor/PhaseEditPanel.h"
#include "model/Programs.h"
#include "model/ProjectChange.h"
#include "params/Fazas.h"
#include "params/Guard.h"
#include "params/TemplateStates.h"
#include "plans/Project.h"
#include "support/AppFixture.h"
#include "support/TestProjects.h"

// Qt
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QUndoView>

// Std
#include <functional>

using namespace layout;

namespace {

// Drives the main window and the editor windows through the AppFixture's windows, document, store
// and scripted dialogs; the helpers below read the undo stack and the selected program.
class HistoryTest : public AppFixture {
protected:
    TForm1* form() { return windows->main(); }
    QUndoStack& history() { return document->history(); }
    void trigger(const char* action) { find<QAction>(form(), action)->trigger(); }
    // Reads the count byte of the selected program in the current ring. A new project's program
    // has 2 phases, so one "+" gives 3.
    int phaseCount() { return store->selectedProgramBytes()[program::kPhaseCount]; }
    // A snapshot compared with ==, used to check that undo and redo return the exact project.
    ProjectState state() { return CaptureProjectState(*store); }

    // Opens the phase edit panel on phase 1 of direction 1, as a click on its bar does, types
    // into its fields and presses "OK".
    void EditPhase1(std::initializer_list<std::pair<const char*, const char*>> fields)
    {
        auto& diagram = form()->diagram();
        // Index 0 in both, so the panel opens on phase 1 of direction 1, which the step name then
        // calls "Фаза 1".
        diagram.currentPhase = 0;
        diagram.currentDirection = 0;
        form()->DiagramBarClick();
        auto* panel = find<PhaseEditPanel>(form(), "PanelEdit");
        // Fields are found by object name: Edit1 holds Тосн and Edit4 holds Тмин, as the step
        // "Тосн 10 → 25, Тмин 3 → 4" shows.
        for (const auto& [field, text] : fields)
            find<QLineEdit>(panel, field)->setText(QString::fromUtf8(text));
        panel->Button2Click();
    }
};

TEST_F(HistoryTest, EveryKindOfEditIsOneStepUndoneAndRedoneExactly)
{
    struct Case {
        const char* edit;
        QString stepName;
        std::function<void()> run;
    };
    // BitBtn1 adds a phase after the current one and BitBtn2 removes one; each step name gives the
    // program, the ring and what changed.
    const Case cases[] = {
        {"+", QStringLiteral("Программа 1, Кольцо 1, Добавление фазы после фазы 1"),
         [&] { click(form(), "BitBtn1"); }},
        {"-", QStringLiteral("Программа 1, Кольцо 1, Удаление фазы 1"),
         [&] { click(form(), "BitBtn2"); }},
        {"phase panel", QStringLiteral("Программа 1, Кольцо 1, Фаза 1: Тосн 10 → 25, Тмин 3 → 4"),
         [&] {
             EditPhase1({{"Edit1", "25"}, {"Edit4", "4"}});
         }},
        {"safety window", QStringLiteral("Кольцо 1, Сохранение: Безопасность"),
         [&] {
             windows->safety()->OpenWindow();
             find<QLineEdit>(windows->safety(), "Edit1")->setText(QStringLiteral("4"));
             click(windows->safety(), "Button1");
         }},
    };
    for (const auto& [edit, stepName, run] : cases) {
        SCOPED_TRACE(edit);
        if (store->modified())
            dialogs.answers = {QMessageBox::No}; // the previous case's work is not saved
        // N12Click starts a new project, which also empties the history, so exactly one step
        // follows run().
        form()->N12Click();
        const auto before = state();
        run();
        const auto after = state();
        // An edit that changes no byte pushes no step, so each case must alter the state for the
        // count below to be 1.
        ASSERT_FALSE(after == before);
        ASSERT_EQ(history().count(), 1);
        EXPECT_EQ(history().text(0), stepName);
        EXPECT_EQ(find<QAction>(form(), "ActionUndo")->text(),
                  QStringLiteral("Отменить ") + stepName);

        trigger("ActionUndo");
        EXPECT_TRUE(state() == before);
        trigger("ActionRedo");
        EXPECT_TRUE(state() == after);
    }
}

// A step names where it was made: the program and ring of a phase, the ring of a window's save.
TEST_F(HistoryTest, AStepNamesTheProgramAndTheRingItEdited)
{
    // StartNewHistory drops whatever MakeRings did, so only the two edits below become steps.
    MakeRings(*store, 2, 2);
    document->StartNewHistory();
    form()->RefreshMainWindow();
    // Ring index 1 and program index 2 appear in the step name as "Кольцо 2" and "Программа 3".
    form()->ComboBox2Change(1);
    form()->ComboBoxProgsChange(2);
    click(form(), "BitBtn1");
    windows->safety()->OpenWindow();
    find<QLineEdit>(windows->safety(), "Edit1")->setText(QStringLiteral("4"));
    click(windows->safety(), "Button1");
    ASSERT_EQ(history().count(), 2);
    EXPECT_EQ(history().text(0),
              QStringLiteral("Программа 3, Кольцо 2, Добавление фазы после фазы 1"));
    // A window's save names only its ring, with no program.
    EXPECT_EQ(history().text(1), QStringLiteral("Кольцо 2, Сохранение: Безопасность"));
}

// The settings window says that edits were dropped only when there were any.
TEST_F(HistoryTest, AfterAnUndoTheSettingsWindowTellsOnlyWhatWasDropped)
{
    auto* settings = windows->settings();
    auto* notice = find<QLabel>(settings, "LabelRingNotice");
    settings->OpenWindow();
    // With the settings window open but unedited, the undo asks nothing and leaves the notice
    // empty.
    click(form(), "BitBtn1");
    trigger("ActionUndo");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(notice->text(), QString()) << "neither ring nor settings changed";

    click(form(), "BitBtn1");
    // Moving the slider leaves an unsaved edit in the settings window, so the undo asks, and the
    // scripted Yes lets it discard that edit.
    find<QSlider>(settings, "TrackBarGps")->setValue(-4);
    dialogs.answers = {QMessageBox::Yes};
    trigger("ActionUndo");
    EXPECT_EQ(notice->text(), WorkingCopyReplacedNotice(0));
}

TEST_F(HistoryTest, AnEditThatChangesNothingIsNoStep)
{
    // 10 is already the default Тосн, so this OK changes no byte; pressing Button2 in the unedited
    // templates window changes nothing either.
    EditPhase1({{"Edit1", "10"}});
    windows->templates()->OpenWindow();
    click(windows->templates(), "Button2");
    EXPECT_EQ(history().count(), 0);
    EXPECT_FALSE(store->modified());
}

TEST_F(HistoryTest, UndoAcrossARingChangeBringsTheEditedRingBack)
{
    MakeRings(*store, 2, 2);
    document->StartNewHistory();
    form()->RefreshMainWindow();
    click(form(), "BitBtn1");
    // Ring index 0 now has one phase more than the default 2.
    const int editedCount = phaseCount();
    form()->ComboBox2Change(1);
    // This removal is made in ring index 1, so the two steps belong to different rings.
    click(form(), "BitBtn2");

    trigger("ActionUndo");
    // Undoing the removal keeps ring index 1 current, since that step was made there.
    EXPECT_EQ(store->currentRing(), 1);
    trigger("ActionUndo");
    // Undoing the add switches both the store and the ring list back to ring index 0, where the
    // phase count returns to 2.
    EXPECT_EQ(store->currentRing(), 0);
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox2")->currentIndex(), 0);
    EXPECT_EQ(phaseCount(), 2);
    trigger("ActionRedo");
    // Redo replays the add in ring index 0.
    EXPECT_EQ(phaseCount(), editedCount);
}

TEST_F(HistoryTest, TheModifiedFlagIsClearExactlyAtTheSavedState)
{
    // The stack is traced as follows: add (index 1) and save there; add (index 2); undo to 1,
    // which is the saved state; undo to 0, which is not; redo to 1, which is saved again.
    click(form(), "BitBtn1");
    EXPECT_TRUE(store->modified());
    dialogs.savePaths = {tempPath("saved.virm")};
    form()->N17Click();
    EXPECT_FALSE(store->modified());

    click(form(), "BitBtn1");
    EXPECT_TRUE(store->modified());
    trigger("ActionUndo");
    EXPECT_FALSE(store->modified());
    trigger("ActionUndo");
    EXPECT_TRUE(store->modified());
    trigger("ActionRedo");
    EXPECT_FALSE(store->modified());

    // An edit made below the saved state can never return to it.
    trigger("ActionUndo");
    // After the undo to index 0, this removal replaces the saved step on the stack, because a new
    // step drops every step above the current one. No index is the saved state any longer.
    click(form(), "BitBtn2");
    trigger("ActionUndo");
    EXPECT_TRUE(store->modified());
}

TEST_F(HistoryTest, NewAndOpenStartANewHistory)
{
    // Each replacing command comes after a save, so that no question about unsaved work comes.
    const auto editAndSave = [&] {
        click(form(), "BitBtn1");
        dialogs.savePaths = {tempPath("p.virm")};
        form()->N17Click();
        // Saving pushes no step, so the history still holds only the add.
        EXPECT_EQ(history().count(), 1);
    };
    editAndSave();
    dialogs.openPaths = {tempPath("p.virm")};
    form()->N16Click();
    EXPECT_EQ(history().count(), 0);
    EXPECT_FALSE(store->modified());

    editAndSave();
    // A new project empties the history, so undo has nothing to take back and is disabled.
    form()->N12Click();
    EXPECT_EQ(history().count(), 0);
    EXPECT_FALSE(find<QAction>(form(), "ActionUndo")->isEnabled());
}

TEST_F(HistoryTest, OpenWorkingCopiesReloadAndSaySo)
{
    auto* templates = windows->templates();
    // The templates window is open with nothing unsaved, so the undo reloads its working copy
    // without asking and reports this in the window's status bar.
    templates->OpenWindow();
    click(form(), "BitBtn1");
    trigger("ActionUndo");
    EXPECT_EQ(find<QStatusBar>(templates, "StatusBar1")->currentMessage(),
              WorkingCopyReplacedNotice(0));
}

// Undo and redo never discard unsaved edits of an open window silently: they ask first, and
// "Нет" keeps both the project and the window's edits.
TEST_F(HistoryTest, UndoAsksBeforeDiscardingUnsavedEditsOfOpenWindows)
{
    // Each case names a window, makes an unsaved edit in it, and tells whether that edit is still
    // shown.
    struct Case {
        const char* window;
        EditorWindow* form;
        std::function<void()> edit;
        std::function<bool()> editKept;
    };
    auto* safety = windows->safety();
    auto* settings = windows->settings();
    auto* templates = windows->templates();
    const Case cases[] = {
        {"safety", safety,
         [&] {
             auto* field = find<QLineEdit>(safety, "Edit1");
             field->setFocus();
             // Ctrl+A selects the field's text, so typing 7 replaces it instead of appending.
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("7"));
         },
         [&] { return find<QLineEdit>(safety, "Edit1")->text() == QStringLiteral("7"); }},
        {"settings", settings, [&] { find<QSlider>(settings, "TrackBarGps")->setValue(-4); },
         [&] { return find<QSlider>(settings, "TrackBarGps")->value() == -4; }},
        {"templates", templates, [&] { templates->StringGrid1SelectCell(3, 1); },
         [&] { return TemplateState(templates->workingCopy(), 2, 0) != 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Each round adds a phase to get 3. The previous round ended undone at 2, and the new step
        // replaces the undone one.
        click(form(), "BitBtn1");
        ASSERT_EQ(phaseCount(), 3);
        c.form->OpenWindow();
        // An undo and redo with the window open but unedited leave the project at 3 phases and
        // must ask nothing.
        trigger("ActionUndo");
        trigger("ActionRedo");
        EXPECT_TRUE(dialogs.shown.empty()) << "nothing unsaved: no question";
        c.edit();

        dialogs.answers = {QMessageBox::No};
        trigger("ActionUndo");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        // The one question names the window by its title, so the user can tell whose edits are at
        // stake.
        EXPECT_TRUE(dialogs.shown[0].text.contains(c.form->windowTitle()));
        EXPECT_EQ(phaseCount(), 3) << "not undone";
        EXPECT_TRUE(c.editKept());

        dialogs.shown.clear();
        dialogs.answers = {QMessageBox::Yes};
        // The second undo, with Yes, both takes the phase back and reloads the window from the
        // project.
        trigger("ActionUndo");
        EXPECT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(phaseCount(), 2) << "undone once the user agreed";
        EXPECT_FALSE(c.editKept()) << "the window shows the project again";
        // Hiding the window means only the next round's window is open when that round's undo
        // asks.
        c.form->hide();
        dialogs.shown.clear();
    }
}

// Three adds give 2 + 3 = 5 phases at stack index 3.
TEST_F(HistoryTest, TheHistoryWindowJumpsBackSeveralSteps)
{
    for (int i = 0; i < 3; ++i)
        click(form(), "BitBtn1");
    trigger("ActionHistory");
    auto* view = find<QUndoView>(form(), "HistoryView");
    ASSERT_TRUE(view->isVisible());
    // QUndoView lists the clean start as row 0, so row 1 is the state after the first add. The
    // stack index moves to 1, two adds are undone, and 3 phases remain.
    view->setCurrentIndex(view->model()->index(1, 0)); // the row after the clean start
    EXPECT_EQ(history().index(), 1);
    EXPECT_EQ(phaseCount(), 3);
}

} // namespace
