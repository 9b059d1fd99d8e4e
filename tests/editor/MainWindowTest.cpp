// lib
#include "Version.h"
#include "model/Programs.h"
#include "params/Napr.h"
#include "params/TemplateCheck.h"
#include "plans/Project.h"
#include "support/AppFixture.h"
#include "support/TestProjects.h"

// Qt
#include <QComboBox>
#include <QFile>
#include <QLabel>

// Std
#include <functional>

using namespace layout;

namespace {

class MainWindowTest : public AppFixture {
protected:
    TForm1* form() { return windows->main(); }
    QComboBox* programs() { return find<QComboBox>(form(), "ComboBoxProgs"); }
    QComboBox* rings() { return find<QComboBox>(form(), "ComboBox2"); }
    QString panel(const char* name) { return find<QLabel>(form(), name)->text(); }
    int phaseCount() { return PhaseCount(store->selectedProgramBytes()); }
    void makeTemplatesConflict()
    {
        MakeTemplatesConflict(store->current().project);
        ASSERT_TRUE(TemplatesConflict(store->current().project));
    }
};

} // namespace

TEST_F(MainWindowTest, StartsWithANewProjectAndTheVersionInTheTitle)
{
    EXPECT_EQ(
        form()->windowTitle(),
        QStringLiteral("Конфигуратор ВИРМ   v.%1 ").arg(QLatin1String(configvirm::kVersionText)));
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
    click(form(), "Button7");
    EXPECT_EQ(store->selectedProgram(), 0);
    for (int i = 0; i < 40; ++i)
        click(form(), "Button6");
    EXPECT_EQ(store->selectedProgram(), 31);
    EXPECT_EQ(programs()->currentText(), QStringLiteral("32"));
    programs()->activated(4);
    EXPECT_EQ(store->selectedProgram(), 4);
    EXPECT_EQ(programs()->currentIndex(), 4);
}

TEST_F(MainWindowTest, RingListOffersTheRingsAndStoresBeforeChanging)
{
    store->setRingCount(3);
    form()->RefreshMainWindow();
    ASSERT_EQ(rings()->count(), 3);
    store->current().project[project::kByte684] = 77;
    rings()->activated(0); // the current ring: nothing is stored or reloaded
    EXPECT_EQ(store->slot(0).project[project::kByte684], 2);
    EXPECT_EQ(store->current().project[project::kByte684], 77);
    rings()->activated(2);
    EXPECT_EQ(store->currentRing(), 2);
    EXPECT_EQ(store->slot(0).project[project::kByte684], 77);
    EXPECT_EQ(rings()->currentIndex(), 2);
}

TEST_F(MainWindowTest, PlusAndMinusChangeThePhasesOfTheSelectedProgram)
{
    click(form(), "BitBtn1");
    EXPECT_EQ(phaseCount(), 3);
    EXPECT_EQ(panel("Panel3"), QStringLiteral("42 c"))
        << "the new phase shows template 1 like phase 1: 10 + 0, 10 + 6, 10 + 6";
    EXPECT_EQ(ReadU16(PhaseRecord(store->selectedProgramBytes(), 1), phase::kBasicTime), 10);
    form()->diagram().currentPhase = 2;
    click(form(), "BitBtn2");
    EXPECT_EQ(phaseCount(), 2);
    EXPECT_EQ(form()->diagram().currentPhase, 0) << "the removed last phase was current";
    click(form(), "BitBtn2");
    click(form(), "BitBtn2");
    EXPECT_EQ(phaseCount(), 1);
    EXPECT_FALSE(store->modified());
}

TEST_F(MainWindowTest, PhaseNumberAndTypeFollowEveryRedraw)
{
    dialogs.savePaths = {tempPath("new.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    // Each action shows a two-phase program while phase 3 ("ТВП") of a three-phase program was
    // current: the redraw makes phase 1 current, and the panels must say so.
    const struct {
        const char* action;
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
        store->NewProject();
        store->setRingCount(2);
        store->SelectProgram(c.startProgram);
        click(form(), "BitBtn1");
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
    for (int i = 0; i < 3; ++i)
        click(form(), "BitBtn3");
    EXPECT_NEAR(form()->diagram().scale, 1.728f, 1e-5f);
    click(form(), "BitBtn4");
    EXPECT_NEAR(form()->diagram().scale, 1.3824f, 1e-5f);
}

TEST_F(MainWindowTest, SaveSetsTheTitleAndANewProjectKeepsIt)
{
    dialogs.savePaths = {tempPath("x.virm")};
    EXPECT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    EXPECT_TRUE(QFile::exists(tempPath("x.virm")));
    EXPECT_TRUE(form()->windowTitle().endsWith(QLatin1Char(' ') + tempPath("x.virm")));
    form()->N12Click();
    EXPECT_TRUE(form()->windowTitle().endsWith(tempPath("x.virm")));
}

TEST_F(MainWindowTest, TheTemplateCheckRunsAfterEveryOpenAlsoACancelledOne)
{
    makeTemplatesConflict();
    dialogs.openPaths = {QString()};
    dialogs.answers = {QMessageBox::No};
    form()->N16Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отмена!!!"));
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kTemplatesConflictText));
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(MainWindowTest, AnUnreadableFileIsReportedAndChangesNothing)
{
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
    store->setRingCount(2);
    dialogs.savePaths = {tempPath("two.virm")};
    ASSERT_EQ(form()->N17Click(), TForm1::SaveOutcome::Saved);
    form()->N12Click();
    click(form(), "Button6");
    dialogs.openPaths = {tempPath("two.virm")};
    form()->N16Click();
    EXPECT_EQ(rings()->count(), 2);
    EXPECT_EQ(store->selectedProgram(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, CloseQuestionAnswers)
{
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        QString savePath; // empty: the save dialog is cancelled, or not shown
        bool closes;
        bool fileWritten;
    };
    const Case cases[] = {
        {"yes and save", QMessageBox::Yes, QStringLiteral("closed.virm"), true, true},
        {"yes then cancel the dialog", QMessageBox::Yes, QString(), true, false},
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
        const QString path = c.savePath.isEmpty() ? QString() : tempDir.filePath(c.savePath);
        if (c.answer == QMessageBox::Yes)
            dialogs.savePaths = {path};
        EXPECT_EQ(form()->close(), c.closes);
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Сохранение"));
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Проект не сохранен! Сохранить?"));
        EXPECT_EQ(QFile::exists(path), c.fileWritten);
    }
    store->setModified(false);
    dialogs.shown.clear();
    form()->show();
    EXPECT_TRUE(form()->close());
    EXPECT_TRUE(dialogs.shown.empty()) << "no question without changes";
}

TEST_F(MainWindowTest, ToolBarButtonsShowOneEditorAndMenuEntriesHideNothing)
{
    click(form(), "BitBtn6");
    EXPECT_TRUE(windows->directions()->isVisible());
    click(form(), "BitBtn5");
    EXPECT_FALSE(windows->directions()->isVisible());
    EXPECT_TRUE(windows->settings()->isVisible());
    form()->findChild<QAction*>(QStringLiteral("N18"))->trigger();
    EXPECT_TRUE(windows->directions()->isVisible());
    EXPECT_TRUE(windows->settings()->isVisible());
}
