// lib
#include "Version.h"
#include "controller/Unit10.h"
#include "editor/Progutil.h"
#include "link/FakeController.h"
#include "model/Programs.h"
#include "model/ProjectFile.h"
#include "params/Napr.h"
#include "params/TemplateCheck.h"
#include "plans/Project.h"
#include "support/AppFixture.h"
#include "support/TestProjects.h"

// Qt
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

// Std
#include <functional>

// Std
#include <functional>

using namespace layout;

namespace {

// Reaches the main form's widgets by object name; phaseCount reads the selected program of the
// current ring.
class MainWindowTest : public AppFixture {
protected:
    TForm1* form() { return windows->main(); }
    QComboBox* programs() { return find<QComboBox>(form(), "ComboBoxProgs"); }
    QComboBox* rings() { return find<QComboBox>(form(), "ComboBox2"); }
    QString panel(const char* name) { return find<QLabel>(form(), name)->text(); }
    int phaseCount() { return PhaseCount(store->selectedProgramBytes()); }
    // Reads a whole file. A failed open is reported as a test failure and yields an empty array.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Makes the current ring's templates conflict and checks that TemplatesConflict sees it, as
    // the open test needs.
    void makeTemplatesConflict()
    {
        MakeTemplatesConflict(store->current().project);
        ASSERT_TRUE(TemplatesConflict(store->current().project));
    }
};

} // namespace

// A fresh window ends its title in Qt's [*] placeholder, which shows only while the window is
// marked modified. It offers 32 programs and one ring, and its panels show phase 1, its type and
// the 32 s cycle.
TEST_F(MainWindowTest, StartsWithANewProjectAndTheVersionInTheTitle)
{
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Конфигуратор ВИРМ   v.%1 [*]")
                                         .arg(QLatin1String(configvirm::kVersionText)));
    EXPECT_FALSE(form()->isWindowModified());
    EXPECT_EQ(programs()->count(), 32);
    EXPECT_EQ(programs()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(rings()->count(), 1);
    EXPECT_EQ(panel("Panel5"), QStringLiteral("1"));
    EXPECT_EQ(panel("Panel6"), QStringLiteral("Фиксированная"));
    EXPECT_EQ(panel("Panel3"), QStringLiteral("32 c"));
    EXPECT_FALSE(store->modified());
    EXPECT_TRUE(windows->directions()->isHidden());
}

TEST_F(MainWindowTest, ProgramNavigationStopsAtBothEnds)
{
    // Button7 on the first program stays there, and forty presses of Button6 stop at the last of
    // the 32 programs, index 31, which is shown as "32".
    click(form(), "Button7");
    EXPECT_EQ(store->selectedProgram(), 0);
    for (int i = 0; i < 40; ++i)
        click(form(), "Button6");
    EXPECT_EQ(store->selectedProgram(), 31);
    EXPECT_EQ(programs()->currentText(), QStringLiteral("32"));
    // Choosing from the list selects that index, and the list then shows it.
    programs()->activated(4);
    EXPECT_EQ(store->selectedProgram(), 4);
    EXPECT_EQ(programs()->currentIndex(), 4);
}

TEST_F(MainWindowTest, RingListOffersTheRingsAndStoresBeforeChanging)
{
    // RefreshMainWindow refills the ring list after the ring count changes.
    store->setRingCount(3);
    form()->RefreshMainWindow();
    ASSERT_EQ(rings()->count(), 3);
    // Byte 684 of a new project holds 2, so setting it in the working ring shows whether the ring
    // was stored back into its slot.
    store->current().project[project::kByte684] = 77;
    rings()->activated(0); // the current ring: nothing is stored or reloaded
    EXPECT_EQ(store->slot(0).project[project::kByte684], 2);
    EXPECT_EQ(store->current().project[project::kByte684], 77);
    // Switching to ring index 2 first stores the working ring, with its 77, into slot 0, and then
    // loads ring 2.
    rings()->activated(2);
    EXPECT_EQ(store->currentRing(), 2);
    EXPECT_EQ(store->slot(0).project[project::kByte684], 77);
    EXPECT_EQ(rings()->currentIndex(), 2);
}

TEST_F(MainWindowTest, PlusAndMinusChangeThePhasesOfTheSelectedProgram)
{
    click(form(), "BitBtn1");
    // One "+" on a new project gives 3 phases.
    EXPECT_EQ(phaseCount(), 3);
    // The cycle of 42 is the sum the message lists: 10 + 0 + 10 + 6 + 10 + 6.
    EXPECT_EQ(panel("Panel3"), QStringLiteral("42 c"))
        << "the new phase shows template 1 like phase 1: 10 + 0, 10 + 6, 10 + 6";
    // The new phase, index 1, gets the default Тосн of 10.
    EXPECT_EQ(ReadU16(PhaseRecord(store->selectedProgramBytes(), 1), phase::kBasicTime), 10);
    form()->diagram().currentPhase = 2;
    click(form(), "BitBtn2");
    EXPECT_EQ(phaseCount(), 2);
    EXPECT_EQ(form()->diagram().currentPhase, 0) << "the removed last phase was current";
    // From 2 phases, two removals leave 1: the second removal finds a single phase and removes
    // nothing, so a program keeps at least one phase.
    click(form(), "BitBtn2");
    click(form(), "BitBtn2");
    EXPECT_EQ(phaseCount(), 1);
}

// An "OK" that changes no byte leaves the project equal to its file, and the flag clear.
TEST_F(MainWindowTest, EveryPhaseEditSetsTheModifiedFlag)
{
    // Clicks at diagram pixels. By the third edit, + and - have left the program at 2 phases
    // again, which is the layout these coordinates aim at.
    auto clickDiagram = [this](int x, int y) {
        QTest::mouseClick(form()->phaseDiagram(), Qt::LeftButton, {}, QPoint(x, y));
    };
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"+", [this] { click(form(), "BitBtn1"); }},
        {"-", [this] { click(form(), "BitBtn2"); }},
        {"OK of the phase edit panel",
         [&] {
             clickDiagram(265, 50); // direction 1 in phase 2
             find<QLineEdit>(form(), "Edit1")->setText(QStringLiteral("33"));
             // Button2 is the phase panel's OK, and 33 differs from Тосн 10, so a step is made.
             click(form(), "Button2");
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        // The flag is cleared before each edit, so each edit must set it on its own.
        store->setModified(false);
        e.edit();
        EXPECT_TRUE(store->modified());
    }
    store->setModified(false);
    clickDiagram(150, 105); // the label of direction 2: its panel only shows the type
    // Button4 is that panel's OK, and with nothing changed the flag stays clear.
    click(form(), "Button4");
    EXPECT_FALSE(store->modified());
}

TEST_F(MainWindowTest, PhaseNumberAndTypeFollowEveryRedraw)
{
    // Saving first leaves new.virm, a two-phase project, for the "Открыть проект" case to open.
    dialogs.savePaths = {tempPath("new.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    // Each action shows a two-phase program while phase 3 ("ТВП") of a three-phase program was
    // current: the redraw makes phase 1 current, and the panels must say so.
    const struct {
        const char* action;
        // startProgram 1 lets "<" move back to program index 0. The other actions start on program
        // index 0, and its neighbour, ring 2, and the new or opened project all have 2 phases.
        int startProgram;
        std::function<void()> run;
    } cases[] = {
        {">", 0, [&] { click(form(), "Button6"); }},
        {"<", 1, [&] { click(form(), "Button7"); }},
        {"program list", 0, [&] { programs()->activated(4); }},
        {"ring list", 0, [&] { rings()->activated(1); }},
        {"Новый", 0, [&] { form()->N12Click(); }},
        {"Открыть проект", 0,
         [&] {
             dialogs.openPaths = {tempPath("new.virm")};
             form()->N16Click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case gets a fresh project with two rings, and "+" then makes the selected program
        // three phases.
        store->NewProject();
        store->setRingCount(2);
        store->SelectProgram(c.startProgram);
        click(form(), "BitBtn1");
        store->setModified(false); // "Новый" and "Открыть проект" go ahead without a question
        // Type code 2 shows as ТВП, so the panels hold values that differ from what the redraw
        // must show.
        PhaseRecord(store->selectedProgramBytes(), 2)[phase::kType] = 2;
        form()->diagram().currentPhase = 2;
        form()->RefreshPhaseInfo();
        ASSERT_EQ(panel("Panel5"), QStringLiteral("3"));
        ASSERT_EQ(panel("Panel6"), QStringLiteral("ТВП"));

        c.run();
        EXPECT_EQ(phaseCount(), 2);
        EXPECT_EQ(panel("Panel5"), QStringLiteral("1"));
        EXPECT_EQ(panel("Panel6"), QStringLiteral("Фиксированная"));
    }
}

TEST_F(MainWindowTest, ZoomMultipliesTheScale)
{
    // Each press multiplies the scale: the expected values are 1.2³ after three BitBtn3 presses
    // and 1.2³ × 0.8 after one BitBtn4 press.
    for (int i = 0; i < 3; ++i)
        click(form(), "BitBtn3");
    EXPECT_NEAR(form()->diagram().scale, 1.728f, 1e-5f);
    click(form(), "BitBtn4");
    EXPECT_NEAR(form()->diagram().scale, 1.3824f, 1e-5f);
}

TEST_F(MainWindowTest, AFileSavedWithoutASuffixIsOneTheOpenDialogLists)
{
    // The dialog returns no path, so nothing is saved, but the suffix and filter it was given are
    // still recorded.
    dialogs.savePaths = {QString()};
    form()->N17Click();
    EXPECT_EQ(dialogs.saveSuffix, QStringLiteral("virm"));
    EXPECT_TRUE(dialogs.saveFilter.contains(QStringLiteral("*.virm")));
    dialogs.openPaths = {QString()};
    form()->N16Click();
    // Open filters are separated by ";;", as Qt's file dialogs expect. The first filter lists both
    // cases of the suffix, and the second takes any name.
    const QStringList filters = dialogs.openFilter.split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("(*.virm *.VIRM)")));
    EXPECT_TRUE(filters[1].endsWith(QStringLiteral("(*)"))) << "older files with other names";
}

// Every save dialog speaks Russian and proposes a name made from the project's file.
TEST_F(MainWindowTest, SaveDialogsProposeANameFromTheProjectInRussian)
{
    struct Case {
        const char* action;
        QString filter;
        QString ending;
    };
    const Case cases[] = {
        {"NExportText", QStringLiteral("Проект в JSON (*.json)"), QStringLiteral(".json")},
        {"ExportReportPdf", QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral(".pdf")},
    };
    // Triggers each export with its dialog cancelled and collects the file name each one proposed.
    const auto proposals = [&] {
        QStringList names;
        for (const auto& c : cases) {
            dialogs.savePaths = {QString()}; // cancelled
            find<QAction>(form(), c.action)->trigger();
            EXPECT_EQ(dialogs.saveFilter, c.filter);
            names << dialogs.saveProposed;
        }
        return names;
    };
    EXPECT_EQ(proposals(),
              QStringList({QStringLiteral("Проект.json"), QStringLiteral("Проект.pdf")}))
        << "a project without a file";

    // After the project is saved as Ленина-Мира.virm, each export proposes that base name with its
    // own suffix.
    dialogs.savePaths = {tempDir.filePath(QStringLiteral("Ленина-Мира.virm"))};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    // The project save itself offered the virm filter.
    EXPECT_EQ(dialogs.saveFilter, QStringLiteral("Проекты VIRM (*.virm *.VIRM)"));
    EXPECT_EQ(proposals(),
              QStringList({QStringLiteral("Ленина-Мира.json"), QStringLiteral("Ленина-Мира.pdf")}));
}

// The title names the project's file and marks unsaved changes; "Сохранить" (Ctrl+S) writes
// into that file, and asks for one only while the project has none.
TEST_F(MainWindowTest, TheTitleFollowsTheFileAndTheChangesAndSaveWritesIntoTheFile)
{
    // The title prefix has three spaces before the version, and the file path and [*] follow it.
    const QString title =
        QStringLiteral("Конфигуратор ВИРМ   v.%1 ").arg(QLatin1String(configvirm::kVersionText));
    auto* save = find<QAction>(form(), "NSave");
    EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(save->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(find<QAction>(form(), "N17")->text(), QStringLiteral("Сохранить проект"));

    dialogs.savePaths = {tempPath("x.virm")};
    save->trigger(); // no file yet: the dialog asks for one
    // Once saved, the title carries the file's full path before [*], and the window is no longer
    // marked modified.
    EXPECT_EQ(form()->windowTitle(), title + tempPath("x.virm") + QStringLiteral("[*]"));
    EXPECT_FALSE(form()->isWindowModified());

    click(form(), "BitBtn1");
    EXPECT_TRUE(form()->isWindowModified());
    find<QAction>(form(), "ActionUndo")->trigger();
    EXPECT_FALSE(form()->isWindowModified()) << "undone back to the saved state";
    click(form(), "BitBtn1");
    save->trigger(); // into x.virm, without a dialog
    EXPECT_FALSE(form()->isWindowModified());
    // A saved file is exactly one ring image long and equals the store's bytes as they are saved.
    EXPECT_EQ(QFile(tempPath("x.virm")).size(), static_cast<qint64>(kRingImageSize));
    const auto saved = fileBytes(tempPath("x.virm"));
    EXPECT_TRUE(saved
                == QByteArray(reinterpret_cast<const char*>(ProjectBytesAsSaved(*store).data()),
                              static_cast<qsizetype>(kRingImageSize)));

    form()->N12Click();
    EXPECT_EQ(form()->windowTitle(), title + QStringLiteral("[*]")) << "a new project has no file";
    click(form(), "BitBtn1");
    dialogs.savePaths = {QString()}; // the dialog is cancelled
    save->trigger();
    // The scripted path was consumed, so the dialog came up again even though x.virm had been
    // saved before.
    EXPECT_TRUE(dialogs.savePaths.empty()) << "asked again";
    // The cancelled save leaves x.virm untouched and the window still marked modified.
    EXPECT_EQ(fileBytes(tempPath("x.virm")), saved);
    EXPECT_TRUE(form()->isWindowModified());
}

TEST_F(MainWindowTest, TheTemplateCheckRunsAfterEveryOpenAlsoACancelledOne)
{
    // With the templates in conflict, even a cancelled open ends with the template check's
    // message, which has only an Ok button.
    makeTemplatesConflict();
    dialogs.openPaths = {QString()};
    form()->N16Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отмена!!!"));
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kTemplatesConflictText));
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
}

TEST_F(MainWindowTest, AnUnreadableFileIsReportedAndChangesNothing)
{
    // Byte 684 is set to 5 so the test can see that the failed open replaced nothing.
    store->current().project[project::kByte684] = 5;
    dialogs.openPaths = {tempPath("missing.virm")};
    form()->N16Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(tempPath("missing.virm")));
    EXPECT_EQ(store->current().project[project::kByte684], 5);
    EXPECT_TRUE(store->fileName().empty());
}

TEST_F(MainWindowTest, OpeningReplacesTheProjectAndKeepsTheSelectedProgram)
{
    // Two rings are saved, then a new project is started and program index 1 is selected before
    // the open.
    store->setRingCount(2);
    dialogs.savePaths = {tempPath("two.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    form()->N12Click();
    click(form(), "Button6");
    dialogs.openPaths = {tempPath("two.virm")};
    form()->N16Click();
    EXPECT_EQ(rings()->count(), 2);
    // The open keeps program index 1 selected and shows no message; the new project before it had
    // no changes, so no save question came.
    EXPECT_EQ(store->selectedProgram(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, CloseQuestionAnswers)
{
    // savePath is relative to the temporary directory; "no/such/dir" names a folder that does not
    // exist, so that save fails.
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        QString savePath; // empty: the save dialog is cancelled, or not shown
        bool closes;
        bool fileWritten;
    };
    const Case cases[] = {
        {"yes and save", QMessageBox::Yes, QStringLiteral("closed.virm"), true, true},
        // The user asked to keep the project: a save that did not happen keeps the window.
        {"yes then cancel the dialog", QMessageBox::Yes, QString(), false, false},
        {"no", QMessageBox::No, QString(), true, false},
        {"cancel", QMessageBox::Cancel, QString(), false, false},
        {"yes but the file cannot be written", QMessageBox::Yes,
         QStringLiteral("no/such/dir/x.virm"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form()->show();
        store->setModified(true);
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        // An empty savePath stays empty, and QFile::exists is false for an empty path, so cases
        // without a save expect no file.
        const QString path = c.savePath.isEmpty() ? QString() : tempDir.filePath(c.savePath);
        // Only Yes opens the save dialog, so a path is scripted only then.
        if (c.answer == QMessageBox::Yes)
            dialogs.savePaths = {path};
        // close() returns whether the window accepted the close; a failed or cancelled save keeps
        // the window open.
        EXPECT_EQ(form()->close(), c.closes);
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Сохранение"));
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Проект не сохранен! Сохранить?"));
        EXPECT_EQ(QFile::exists(path), c.fileWritten);
    }
    // Without changes, close asks nothing and succeeds.
    store->setModified(false);
    dialogs.shown.clear();
    form()->show();
    EXPECT_TRUE(form()->close());
    EXPECT_TRUE(dialogs.shown.empty()) << "no question without changes";
}

TEST_F(MainWindowTest, TheQuestionComesBeforeEveryCommandThatReplacesTheProject)
{
    // The fake link counts opens. With linkOpens false, a read-back that gets past the question
    // counts one open and goes no further.
    FakeController controller;
    controller.linkOpens = false; // a read-back that went ahead stops at the link
    windows->controller()->setCommandLink(controller);
    // Each command, and how to tell that it went ahead.
    const struct {
        // Новый went ahead if byte 684 is back to a new project's 2 after being set to 99, an open
        // went ahead if it showed its dialog, and a read-back went ahead if it opened the link.
        const char* name;
        std::function<void()> run;
        std::function<bool()> wentAhead;
    } commands[] = {
        {"Новый", [this] { form()->N12Click(); },
         [this] { return store->current().project[project::kByte684] == 2; }},
        {"Открыть проект",
         [this] {
             dialogs.openPaths = {QString()};
             form()->N16Click();
             if (!dialogs.openPaths.empty()) // not asked for: the command stopped before it
                 dialogs.openPaths.clear();
         },
         [this] { return dialogs.openDialogs > 0; }},
        {"Выгрузить проект из ДК", [this] { windows->controller()->Button2Click(); },
         [&controller] { return controller.opens > 0; }},
    };
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        // saveConfirmed picks whether the save dialog returns a path or is cancelled; goesOn says
        // whether the command then proceeds.
        bool saveConfirmed;
        bool goesOn;
    } answers[] = {
        {"yes and saved", QMessageBox::Yes, true, true},
        {"yes, save dialog cancelled", QMessageBox::Yes, false, false},
        {"no", QMessageBox::No, false, true},
        {"cancel", QMessageBox::Cancel, false, false},
    };
    // All twelve pairs of command and answer start from the same point: byte 684 at 99, the flag
    // set, and the counters and dialogs cleared.
    for (const auto& command : commands)
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(command.name) + ": " + a.name);
            store->current().project[project::kByte684] = 99;
            store->setModified(true);
            dialogs.shown.clear();
            dialogs.openDialogs = 0;
            controller.opens = 0;
            dialogs.answers = {a.answer};
            if (a.answer == QMessageBox::Yes)
                dialogs.savePaths = {a.saveConfirmed ? tempPath("asked.virm") : QString()};
            command.run();
            ASSERT_FALSE(dialogs.shown.empty());
            EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Сохранение"));
            EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Проект не сохранен! Сохранить?"));
            EXPECT_EQ(dialogs.shown[0].buttons,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(command.wentAhead(), a.goesOn);
            // asked.virm exists only when the user saved, and it is removed so the next pair
            // starts without it.
            EXPECT_EQ(QFile::exists(tempPath("asked.virm")), a.saveConfirmed);
            QFile::remove(tempPath("asked.virm"));
        }

    store->setModified(false);
    dialogs.shown.clear();
    // With the flag clear, each command goes straight ahead; only the read-back opens the link, so
    // the count is 1.
    for (const auto& command : commands)
        command.run();
    EXPECT_TRUE(dialogs.shown.empty()) << "no question without changes";
    EXPECT_EQ(controller.opens, 1);
}

TEST_F(MainWindowTest, ANewOrJustOpenedProjectHasNoUnsavedChanges)
{
    dialogs.savePaths = {tempPath("saved.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    // A 100-byte file holds no whole ring.
    QFile shortFile(tempPath("short.virm"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(100, 'x'));
    shortFile.close();

    store->setModified(true);
    // No answers the save question, so each command proceeds without saving.
    dialogs.answers = {QMessageBox::No};
    form()->N12Click();
    EXPECT_FALSE(store->modified()) << "after Новый";

    store->setModified(true);
    dialogs.answers = {QMessageBox::No};
    dialogs.openPaths = {tempPath("saved.virm")};
    form()->N16Click();
    EXPECT_FALSE(store->modified()) << "after Открыть проект";

    store->setModified(true);
    dialogs.answers = {QMessageBox::No};
    dialogs.openPaths = {tempPath("short.virm")};
    form()->N16Click();
    EXPECT_TRUE(store->modified()) << "a file without a whole ring replaced nothing";
}

TEST_F(MainWindowTest, ToolBarButtonsShowOneEditorAndMenuEntriesHideNothing)
{
    // BitBtn6 shows the directions editor. BitBtn5 then shows the settings and hides the
    // directions, while the menu entry N18 shows the directions again without hiding the settings.
    click(form(), "BitBtn6");
    EXPECT_TRUE(windows->directions()->isVisible());
    click(form(), "BitBtn5");
    EXPECT_FALSE(windows->directions()->isVisible());
    EXPECT_TRUE(windows->settings()->isVisible());
    form()->findChild<QAction*>(QStringLiteral("N18"))->trigger();
    EXPECT_TRUE(windows->directions()->isVisible());
    EXPECT_TRUE(windows->settings()->isVisible());
}

// A file without a whole ring replaces nothing: the project shown and the title stay, and the
// user hears why, in the words of the command-line tool.
TEST_F(MainWindowTest, AFileWithoutAWholeRingIsRefusedAndTheTitleStays)
{
    // Saving gives the title a file name, so the test can see that a refused open keeps it.
    dialogs.savePaths = {tempPath("kept.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    const QString title = form()->windowTitle();
    store->current().project[project::kByte684] = 9;
    // The sizes are 0, 1 and one byte short of a ring image; Truncate makes each file exactly that
    // size.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(kRingImageSize - 1)}) {
        SCOPED_TRACE(size);
        QFile file(tempPath("short.virm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(size, 'x'));
        file.close();
        dialogs.shown.clear();
        // OpenProjectPath opens the path directly, without a file dialog.
        form()->OpenProjectPath(tempPath("short.virm"));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("Файл \"%1\" не содержит ни одного целого кольца")
                      .arg(tempPath("short.virm")));
        EXPECT_EQ(form()->windowTitle(), title);
        EXPECT_EQ(store->current().project[project::kByte684], 9);
    }
}

// The floating panels edit one phase of one program of one ring: after any change of what the
// diagram shows, "OK" would write their old values elsewhere, so they close.
TEST_F(MainWindowTest, TheFloatingPanelsCloseWhenTheProgramRingOrProjectChanges)
{
    FakeController controller; // holds one ring to read back
    windows->controller()->setCommandLink(controller);
    RingImage held = store->current();
    // The ring held by the fake is a copy of the current one with a changed description byte,
    // stamped by StampRingFrame before it is stored at index 0.
    held.project[project::kDescription] = 'r';
    StampRingFrame(held, true);
    controller.storeRing(0, held);
    dialogs.savePaths = {tempPath("saved.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    QFile json(tempPath("p.json"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    // A minimal JSON project with two empty ring objects, for the import.
    json.write(R"({"format":"configvirm-project","version":1,"rings":[{}, {}]})");
    json.close();
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"program list", [this] { programs()->activated(store->selectedProgram() + 1); }},
        {">", [this] { click(form(), "Button6"); }},
        {"<", [this] { click(form(), "Button7"); }},
        {"ring list", [this] { rings()->activated(1 - store->currentRing()); }},
        {"Новый", [this] { form()->N12Click(); }},
        {"Открыть проект", [this] { form()->OpenProjectPath(tempPath("saved.virm")); }},
        {"Импорт из JSON",
         [this] {
             dialogs.openPaths = {tempPath("p.json")};
             form()->ImportTextClick();
         }},
        {"undo", [this] { find<QAction>(form(), "ActionUndo")->trigger(); }},
        {"read-back", [this] { windows->controller()->Button2Click(); }},
    };
    auto* phasePanel = find<QWidget>(form(), "PanelEdit");
    auto* directionPanel = find<QWidget>(form(), "PanelNapr");
    // Each change runs once with each panel. Two rings are set up, a "+" gives the undo a step,
    // the panel is opened, and No is answered to the save question when the flag is set so that
    // replacing commands go ahead.
    for (const auto& c : changes) {
        for (QWidget* panel : {phasePanel, directionPanel}) {
            SCOPED_TRACE(std::string(c.name) + " " + panel->objectName().toStdString());
            store->setRingCount(2);
            form()->RefreshMainWindow();
            click(form(), "BitBtn1"); // a step for the undo to take back
            if (panel == phasePanel)
                form()->DiagramBarClick();
            else
                form()->DiagramDirectionClick();
            ASSERT_TRUE(panel->isVisible());
            if (store->modified())
                dialogs.answers = {QMessageBox::No};
            c.change();
            // Answers left unused must not reach the next round.
            dialogs.answers.clear();
            EXPECT_FALSE(panel->isVisible());
        }
    }
}

// The phase panel as a person uses it: a Тосн typed beyond its field is refused and named,
// nothing is stored, and the panel stays open for the correction.
TEST_F(MainWindowTest, ThePhasePanelRefusesATimeBeyondItsFieldAndKeepsTheTyping)
{
    auto& diagram = form()->diagram();
    diagram.currentPhase = 0;
    diagram.currentDirection = 0;
    // Phase 1 of direction 1 is current, so the bar click opens the phase panel on it.
    form()->DiagramBarClick();
    auto* basic = find<QLineEdit>(form(), "Edit1");
    basic->setFocus();
    // Ctrl+A followed by typing replaces the field's text, as a person would.
    QTest::keyClick(basic, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(basic, QStringLiteral("99999"));
    const auto before = store->current();
    click(form(), "Button2");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The message is "Значение некорректно!" followed by the same text the phase edit refusal
    // gives for Тосн 99999.
    EXPECT_EQ(
        dialogs.shown[0].text,
        QStringLiteral("Значение некорректно!\n«Основное время Тосн, с»: допустимо от 1 до 65535"));
    EXPECT_EQ(store->current(), before);
    EXPECT_EQ(document->history().count(), 0);
    EXPECT_TRUE(find<QWidget>(form(), "PanelEdit")->isVisible());
    // The typed text stays so it can be corrected, and the cycle still shows the stored 32 s.
    EXPECT_EQ(basic->text(), QStringLiteral("99999"));
    EXPECT_EQ(panel("Panel3"), QStringLiteral("32 c"));
}

// An extra time that would make a transition step longer than a step stores is refused, naming
// the transition and the limit; the diagram and the cycle keep what the program holds.
TEST_F(MainWindowTest, ThePhasePanelRefusesAnExtraTimeThatMakesAStepTooLong)
{
    store->current().project[layout::project::kDirectionCount] = 3; // the third stays red
    // RefreshMainWindow redraws with three directions, so the cycle read next is the one before
    // any edit.
    form()->RefreshMainWindow();
    const QString cycle = panel("Panel3");
    auto& diagram = form()->diagram();
    // Phase index 1 and direction index 1 are phase 2 and direction 2, the same record the
    // TransitionStepRefusal cases edit.
    diagram.currentPhase = 1;
    diagram.currentDirection = 1;
    form()->DiagramBarClick();
    // Edit3 holds green extra 2, and 250 there is the case TransitionStepRefusal refuses with a
    // 256 s transition.
    auto* greenExtra2 = find<QLineEdit>(form(), "Edit3");
    greenExtra2->setFocus();
    QTest::keyClick(greenExtra2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(greenExtra2, QStringLiteral("250"));
    const auto before = store->current();
    click(form(), "Button2");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(
        dialogs.shown[0].text,
        QStringLiteral("Значение некорректно!\nПереход от фазы 2 к фазе 1 длится 256 с, и шаг "
                       "направления 3 в нем длиннее, чем может храниться: шаг пром. такта не "
                       "больше 255 с"));
    EXPECT_EQ(store->current(), before);
    EXPECT_EQ(document->history().count(), 0);
    EXPECT_EQ(panel("Panel3"), cycle);

    dialogs.shown.clear();
    QTest::keyClick(greenExtra2, Qt::Key_A, Qt::ControlModifier);
    // With 240 the OK goes through, which puts this program's limit between 240 and 250.
    QTest::keyClicks(greenExtra2, QStringLiteral("240"));
    click(form(), "Button2");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(document->history().count(), 1);
}

// Opened at its bar, a panel near the bottom right corner moves up and left so that all of it,
// its lists and buttons, can be seen.
TEST_F(MainWindowTest, TheFloatingPanelsOpenWithinWhatIsSeen)
{
    // The seen rectangle is the scroll area's viewport, mapped into the coordinates of the form's
    // client area that the panel's geometry is compared in.
    auto* view = form()->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))->viewport();
    const QRect seen(form()->clientArea()->mapFrom(view, QPoint(0, 0)), view->size());
    auto& diagram = form()->diagram();
    diagram.currentPhase = 0;
    diagram.currentDirection = 0;
    // A 10×10 bar sits 20 pixels inside the bottom right corner of what is seen, so a panel placed
    // at the bar would spill over the edge.
    diagram.clickedBar = {seen.right() - 20, seen.bottom() - 20, 10, 10};
    form()->DiagramBarClick();
    auto* phasePanel = find<QWidget>(form(), "PanelEdit");
    EXPECT_TRUE(seen.contains(phasePanel->geometry()))
        << phasePanel->geometry().x() << "," << phasePanel->geometry().y();
    // The panel must also fit the screen's available area, in global coordinates.
    const QRect screen = form()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(phasePanel->mapToGlobal(QPoint(0, 0)), phasePanel->size())));
}
