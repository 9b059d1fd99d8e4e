// lib
#include "params/ConflictMatrix.h"
#include "params/Guard.h"
#include "params/TemplateCheck.h"
#include "tests/params/ParamsWindowFixture.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace layout;

namespace {

// Drives the safety window TForm7. Its tabs are in PageControl1, with the flags grid StringGrid1
// on tab 0 and the times grid StringGrid2 on tab 1. Button1 saves and Button2 closes the window.
class SafetyWindowTest : public ParamsWindowFixture {
protected:
    TForm7* form() { return windows->safety(); }
    QTabWidget* pages() { return find<QTabWidget>(form(), "PageControl1"); }
    ParameterGrid* flags() { return grid(form(), "StringGrid1"); }
    ParameterGrid* times() { return grid(form(), "StringGrid2"); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(form(), name); }
    QCheckBox* checkBox(const char* name) { return find<QCheckBox>(form(), name); }
    void save() { click(form(), "Button1"); }

    // Opens the window on the flags tab and selects the flag cells one after another.
    void OpenAndSelectFlags(std::initializer_list<std::pair<int, int>> cells)
    {
        form()->OpenWindow();
        // ClickCell asserts that the cell is visible, so the flags tab is shown before any click.
        pages()->setCurrentIndex(0);
        for (const auto& [column, row] : cells)
            ClickCell(flags(), column, row);
    }

    // Types a text into an edit field as a user does: the old text is replaced.
    static void Type(QLineEdit* field, const QString& text)
    {
        // Selecting all and deleting before typing makes the new text replace the old one. With an
        // empty text the field is just cleared.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
};

// The texts of the fields, in the order given.
QStringList Texts(const std::vector<QLineEdit*>& fields)
{
    QStringList texts;
    for (auto* field : fields)
        texts << field->text();
    return texts;
}

} // namespace

TEST_F(SafetyWindowTest, ShowsTheFourTabsAndTheDefaultsOfANewProject)
{
    std::vector<QLineEdit*> fields;
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8",
                             "Edit9", "Edit10", "Edit11"})
        fields.push_back(edit(name));
    const QStringList tabs{QStringLiteral("Флаги матрицы конфликтов"),
                           QStringLiteral("Времена матрицы конфликтов"),
                           QStringLiteral("Время пром."), QStringLiteral("Аварии")};
    ASSERT_EQ(pages()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pages()->tabText(i), tabs[i]);
    // Tab 2 ("Время пром.") is current before the first opening.
    EXPECT_EQ(pages()->currentIndex(), 2);
    // The texts before any project is shown.
    EXPECT_EQ(Texts(fields).join(QLatin1Char(' ')), QStringLiteral("2 3 2 3 5 3600 2 3 5 1 5"));

    form()->OpenWindow();
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Параметры безопасности"));
    EXPECT_EQ(form()->size(), QSize(646, 552));
    EXPECT_EQ(Texts(fields).join(QLatin1Char(' ')), QStringLiteral("2 3 2 3 5 3600 1 5 5 5 5"));
    EXPECT_EQ(find<QComboBox>(form(), "ComboBox1")->currentText(), QStringLiteral("Красный"));
    EXPECT_FALSE(checkBox("CheckBox1")->isChecked());
    EXPECT_EQ(checkBox("CheckBox1")->text(), QStringLiteral("Отключить зеленый  пром. такт"));
    EXPECT_FALSE(checkBox("CheckBox2")->isChecked());
    EXPECT_FALSE(edit("Edit11")->isEnabled());
    // Opening shows no dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SafetyWindowTest, GridsShowTheDirectionsAndLeaveTheOthersAlone)
{
    // With three directions both grids are 4 by 4: a header row and a header column, plus three
    // rows and columns of directions.
    project()[project::kDirectionCount] = 3;
    // Values of directions beyond those shown must survive a save untouched.
    ConflictFlag(project(), 4, 5) = 1; // directions 5 -> 6, not shown
    ConflictTime(project(), 4, 5) = 44;
    const ProjectBlock before = project();
    OpenAndSelectFlags({{2, 1}});
    for (auto* grid : {flags(), times()}) {
        EXPECT_EQ(grid->columnCount(), 4);
        EXPECT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->Cell(3, 0)->text(), QStringLiteral("3"));
        EXPECT_EQ(grid->Cell(0, 3)->text(), QStringLiteral("3"));
        // Diagonal cells are grey in both grids.
        EXPECT_EQ(CellColour(grid, 2, 2), QColor(160, 160, 160));
    }
    // Cell (column c, row r) holds the flag from direction r−1 to direction c−1. The click on (2,
    // 1) therefore set ConflictFlag(…, 0, 1), which now shows red.
    EXPECT_EQ(CellColour(flags(), 2, 1), QColor(225, 0, 0));
    EXPECT_EQ(ConflictFlag(form()->workingCopy(), 0, 1), 1);
    EXPECT_EQ(ConflictFlag(form()->workingCopy(), 1, 0), 0) << "the matrix is directional";
    save();
    auto expected = before;
    ConflictFlag(expected, 0, 1) = 1;
    // After the save the block differs from before only in that one flag, so the hidden 5 → 6 flag
    // and time are kept.
    EXPECT_TRUE(project() == expected);
    EXPECT_TRUE(store->modified());
}

TEST_F(SafetyWindowTest, CursorKeysToggleOffTheDiagonalOnly)
{
    project()[project::kDirectionCount] = 3;
    OpenAndSelectFlags({{2, 1}});
    QTest::keyClick(flags(), Qt::Key_Down); // (2, 2): the diagonal
    QTest::keyClick(flags(), Qt::Key_Down); // (2, 3)
    const auto& copy = form()->workingCopy();
    // The click set (2, 1) and arriving at (2, 3) set ConflictFlag(2, 1). Passing the diagonal
    // cell (2, 2) changed nothing.
    EXPECT_EQ(ConflictFlag(copy, 0, 1), 1);
    EXPECT_EQ(ConflictFlag(copy, 1, 1), 0);
    EXPECT_EQ(ConflictFlag(copy, 2, 1), 1);
    EXPECT_FALSE(CellColour(flags(), 2, 2) == QColor(225, 0, 0));
}

TEST_F(SafetyWindowTest, OnlyFlaggedTimesCanBeEditedAndAClearedFlagKeepsItsTime)
{
    ConflictFlag(project(), 0, 1) = 1;
    ConflictTime(project(), 0, 1) = 12;
    ConflictTime(project(), 1, 0) = 34;
    form()->OpenWindow();
    // Only a flagged pair shows its time and can be edited. The diagonal can be selected but not
    // edited.
    EXPECT_EQ(times()->Cell(2, 1)->text(), QStringLiteral("12"));
    EXPECT_TRUE(times()->Cell(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(times()->Cell(1, 2)->text().isEmpty());
    EXPECT_FALSE(times()->Cell(1, 2)->flags() & Qt::ItemIsEnabled)
        << "an unflagged cell cannot be selected";
    EXPECT_TRUE(times()->Cell(1, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(times()->Cell(1, 1)->flags() & Qt::ItemIsEditable);

    pages()->setCurrentIndex(0);
    // Clearing the flag blanks and disables the time cell, but the save keeps the stored time 12.
    ClickCell(flags(), 2, 1); // clears the flag
    EXPECT_TRUE(times()->Cell(2, 1)->text().isEmpty());
    EXPECT_FALSE(times()->Cell(2, 1)->flags() & Qt::ItemIsEnabled);
    save();
    EXPECT_EQ(ConflictFlag(project(), 0, 1), 0);
    EXPECT_EQ(ConflictTime(project(), 0, 1), 12);
    // Setting the flags again shows the stored times once more, 12 for 0 → 1 and 34 for 1 → 0.
    ClickCell(flags(), 1, 2);
    ClickCell(flags(), 2, 1); // sets it again
    EXPECT_EQ(times()->Cell(2, 1)->text(), QStringLiteral("12"));
    EXPECT_EQ(times()->Cell(1, 2)->text(), QStringLiteral("34"));
}

TEST_F(SafetyWindowTest, SaveTakesOverFlaggedTimes)
{
    project()[project::kDirectionCount] = 3;
    // Flags are set for 0 → 1, 0 → 2 and 1 → 0. The pair 2 → 0 is unflagged with time 8, and the
    // diagonal 1 → 1 has time 9.
    for (const auto& [from, to] : {std::pair{0, 1}, {0, 2}, {1, 0}})
        ConflictFlag(project(), from, to) = 1;
    ConflictTime(project(), 0, 2) = 7;
    ConflictTime(project(), 2, 0) = 8;
    ConflictTime(project(), 1, 1) = 9;
    form()->OpenWindow();
    times()->Cell(2, 1)->setText(QStringLiteral("255"));
    times()->Cell(3, 1)->setText(QString()); // emptied
    times()->Cell(1, 2)->setText(QStringLiteral("15"));
    times()->Cell(1, 3)->setText(QStringLiteral("99")); // unflagged
    times()->Cell(2, 2)->setText(QStringLiteral("99")); // diagonal
    save();
    // The typed 255 and 15 are taken and the emptied cell keeps 7. The 99 typed into the unflagged
    // 2 → 0 cell and into the diagonal is not stored.
    EXPECT_EQ(ConflictTime(project(), 0, 1), 255);
    EXPECT_EQ(ConflictTime(project(), 0, 2), 7);
    EXPECT_EQ(ConflictTime(project(), 1, 0), 15);
    EXPECT_EQ(ConflictTime(project(), 2, 0), 8);
    EXPECT_EQ(ConflictTime(project(), 1, 1), 9);
    // After the save the grid is refilled from the stored values.
    EXPECT_EQ(times()->Cell(1, 3)->text(), QString()) << "the window shows what was stored";
    EXPECT_EQ(times()->Cell(3, 1)->text(), QStringLiteral("7"));
}

TEST_F(SafetyWindowTest, ATimesCellTakesDigitsOnlyAndTheGridSeesThemAtOnce)
{
    ConflictFlag(project(), 0, 1) = 1;
    form()->OpenWindow();
    pages()->setCurrentIndex(1);
    times()->editItem(times()->Cell(2, 1));
    // editItem opens the cell's QLineEdit editor inside the viewport.
    auto* editor = times()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3a0-"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("5 "));
    // Letters, the minus sign and the space are not taken, so "3a0-" gives "30", Backspace leaves
    // "3" and "5 " makes "35". The cell already holds "35" while the editor is still open.
    EXPECT_EQ(editor->text(), QStringLiteral("35"));
    EXPECT_EQ(times()->Cell(2, 1)->text(), QStringLiteral("35"));
    // Saving with the editor still open stores 35.
    save();
    EXPECT_EQ(ConflictTime(project(), 0, 1), 35);
}

TEST_F(SafetyWindowTest, SaveTakesOverTheFieldsAndShowsWhatWasStored)
{
    form()->OpenWindow();
    // The empty Edit1, Edit2 "x" and Edit8 "abc" fall back to the stored 2, 3 and 5, and no dialog
    // is shown.
    Type(edit("Edit1"), QString());
    Type(edit("Edit2"), QStringLiteral("x"));
    Type(edit("Edit3"), QStringLiteral("4"));
    Type(edit("Edit6"), QStringLiteral("65535"));
    Type(edit("Edit7"), QStringLiteral("6"));
    Type(edit("Edit8"), QStringLiteral("abc"));
    Type(edit("Edit10"), QStringLiteral("30"));
    find<QComboBox>(form(), "ComboBox1")->setCurrentIndex(1);
    const ProjectBlock before = project();
    save();
    EXPECT_TRUE(dialogs.shown.empty());
    const auto& p = project();
    EXPECT_EQ(p[project::kMinRed], 2);
    EXPECT_EQ(p[project::kYellow], 3);
    EXPECT_EQ(p[project::kRedYellow], 4);
    EXPECT_EQ(ReadU16(p, project::kMaxPhase), 65535);
    EXPECT_EQ(p[project::kIntermediateFill], 1);
    EXPECT_EQ(p[project::kAllRedDuration], 6);
    EXPECT_EQ(p[project::kRestartInterval], 5);
    EXPECT_EQ(p[project::kFailureClearing], 30);
    // After the save the fields are rewritten from the stored values.
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("2"));
    EXPECT_EQ(edit("Edit8")->text(), QStringLiteral("5"));
    EXPECT_EQ(edit("Edit6")->text(), QStringLiteral("65535"));
    auto others = p;
    // Copying the safety region from before into the new block leaves differences only outside
    // that region, and none are expected there.
    CopySafetyRegion(before, others);
    EXPECT_TRUE(others == before) << "only the safety region changes";
}

TEST_F(SafetyWindowTest, AFlagToggleDropsUnsavedFieldsButNotTheTramSwitch)
{
    OpenAndSelectFlags({});
    Type(edit("Edit1"), QStringLiteral("9"));
    Type(edit("Edit9"), QStringLiteral("9"));
    ConflictTime(project(), 0, 1) = 3;
    // The tram checkbox writes kTramGreenTakt into the working copy at once, while the store keeps
    // 0 until a save.
    checkBox("CheckBox1")->click();
    EXPECT_EQ(form()->workingCopy()[project::kTramGreenTakt], 1) << "at once";
    EXPECT_EQ(project()[project::kTramGreenTakt], 0);
    // A flag click refills the fields from the working copy, so the typed 9s become 2 and 5 again.
    // The checkbox stays checked because its value is already in the copy.
    ClickCell(flags(), 2, 1);
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("2"));
    EXPECT_EQ(edit("Edit9")->text(), QStringLiteral("5"));
    EXPECT_TRUE(checkBox("CheckBox1")->isChecked());
    save();
    EXPECT_EQ(project()[project::kTramGreenTakt], 1);
    // The 9 typed into Edit1 was dropped by the flag click, so the stored minimum red stays 2.
    EXPECT_EQ(project()[project::kMinRed], 2);
    checkBox("CheckBox1")->click();
    EXPECT_EQ(form()->workingCopy()[project::kTramGreenTakt], 0);
}

TEST_F(SafetyWindowTest, TheVpuFieldIsStoredOnlyWhenCheckedAndAnEmptyTextReadsFive)
{
    form()->OpenWindow();
    auto* vpu = edit("Edit11");
    // Checking CheckBox2 enables Edit11, and saving its shown "5" stores 5.
    checkBox("CheckBox2")->click();
    EXPECT_TRUE(vpu->isEnabled());
    save();
    EXPECT_EQ(project()[project::kMinPhaseVpu], 5);

    struct Case {
        const char* typed;
        const char* shown;
    };
    // Any number, even 300, is kept whole while typed. Return turns only an empty text into "5",
    // and none of these texts brings up a dialog.
    for (const auto& c : {Case{"300", "300"}, Case{"", "5"}, Case{"17", "17"}}) {
        Type(vpu, QString::fromLatin1(c.typed));
        EXPECT_EQ(vpu->text(), QString::fromLatin1(c.typed)) << "the number is typed whole";
        QTest::keyClick(vpu, Qt::Key_Return);
        EXPECT_EQ(vpu->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    Type(vpu, QStringLiteral("200"));
    save(); // while the field is still being edited
    EXPECT_EQ(project()[project::kMinPhaseVpu], 200);

    // Switching the ВПУ time off stores 0, which the field then shows as "5".
    checkBox("CheckBox2")->click();
    EXPECT_FALSE(vpu->isEnabled());
    save();
    EXPECT_EQ(project()[project::kMinPhaseVpu], 0);
    EXPECT_EQ(vpu->text(), QStringLiteral("5")) << "a stored 0 shows as 5";
}

TEST_F(SafetyWindowTest, AValueOutsideItsFieldIsRefusedByNameAndNothingIsStored)
{
    // The flag for 1 → 2 makes time cell (2, 1) editable for the grid case.
    ConflictFlag(project(), 0, 1) = 1;
    struct Case {
        const char* control; // an edit field, or "StringGrid2" for the time of 1 → 2
        const char* typed;
        const char* refusal;
    };
    const Case cases[] = {
        {"Edit1", "256", "«Минимальная длительность красного сигнала, с»: допустимо от 0 до 255"},
        {"Edit2", "300", "«Длительность желтого, с»: допустимо от 0 до 255"},
        {"Edit3", "-1", "«Длительность красно-желтого, с»: допустимо от 0 до 255"},
        {"Edit4", "1000", "«Длительность зеленого-мигающего, с»: допустимо от 0 до 255"},
        {"Edit5", "256", "«Минимальная длительность зеленого сигнала, с»: допустимо от 0 до 255"},
        {"Edit6", "70000", "«Максимальная длительность фазы, с»: допустимо от 0 до 65535"},
        {"Edit7", "300", "«Длительность режима КК (Кругом Красный )»: допустимо от 0 до 255"},
        {"Edit8", "256", "«Интервал перезапуска ДК, с»: допустимо от 0 до 255"},
        {"Edit9", "999", "«Кол-во попыток перезапуска»: допустимо от 0 до 255"},
        {"Edit10", "300", "«Время очистки аварий, минут»: допустимо от 0 до 255"},
        {"Edit11", "300", "«Минимальное время фазы для ВПУ, c»: допустимо от 5 до 255"},
        {"Edit11", "2", "«Минимальное время фазы для ВПУ, c»: допустимо от 5 до 255"},
        {"StringGrid2", "300", "«Время конфликта 1 → 2, с»: допустимо от 0 до 255"},
    };
    // The store is captured once, and each refused case must leave it exactly as captured.
    const ProjectBlock before = project();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.typed);
        // Reopening reloads the working copy from the store, which drops the previous case's typed
        // values.
        form()->OpenWindow();
        dialogs.shown.clear();
        // For the Edit3 case the good value goes into Edit10 instead, so the good field is never
        // the refused one.
        Type(edit(std::string_view(c.control) == "Edit3" ? "Edit10" : "Edit3"),
             QStringLiteral("4")); // a good value beside the refused one
        if (std::string_view(c.control) == "StringGrid2") {
            pages()->setCurrentIndex(1);
            ClickCell(times(), 2, 1);
            const QString typed = QString::fromLatin1(c.typed);
            // The first key opens the editor, the rest of the text is typed into it and Return
            // commits it to the cell.
            QTest::keyClicks(times(), typed.left(1)); // a key press opens the cell's editor
            auto* editor = times()->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, typed.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_EQ(times()->Cell(2, 1)->text(), QString::fromLatin1(c.typed));
        } else {
            // Edit11 is read only when CheckBox2 is checked, so the box is clicked first.
            if (std::string_view(c.control) == "Edit11")
                checkBox("CheckBox2")->click();
            Type(edit(c.control), QString::fromLatin1(c.typed));
        }
        save();
        // Each refused save shows exactly one dialog.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(c.refusal));
        EXPECT_TRUE(project() == before);
        EXPECT_FALSE(store->modified());
        EXPECT_TRUE(form()->HoldsUnsavedEdits()) << "the refused value is still there to correct";
    }
}

TEST_F(SafetyWindowTest, AVpuTextThatIsNotANumberIsReportedAndStopsSave)
{
    form()->OpenWindow();
    // Typing a non-number into the enabled ВПУ field reports it at once in a one-button dialog
    // that quotes the text, and the text is left as typed.
    checkBox("CheckBox2")->click();
    auto* vpu = edit("Edit11");
    vpu->selectAll();
    QTest::keyClicks(vpu, QStringLiteral("x"));
    EXPECT_EQ(vpu->text(), QStringLiteral("x")) << "stays as typed";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("«x»")));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("целым числом")));

    Type(edit("Edit10"), QStringLiteral("9"));
    const ProjectBlock before = project();
    dialogs.shown.clear();
    // Saving reports the same text again, stores nothing and keeps the other typed fields.
    save();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("«x»")));
    EXPECT_TRUE(project() == before);
    EXPECT_FALSE(store->modified());
    EXPECT_EQ(edit("Edit10")->text(), QStringLiteral("9")) << "nothing typed is lost";
}

TEST_F(SafetyWindowTest, SaveIsRefusedWhileTheTemplatesConflictWithTheFlags)
{
    TemplateState(project(), 0, 1) = 1; // template 1: directions 1 and 2 green
    // Saved twice: the second refusal holds like the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt reopens from the store, whose flag is still 0. The click on (1, 2)
        // therefore sets ConflictFlag(…, 1, 0), which conflicts with template 1.
        OpenAndSelectFlags({{1, 2}});
        Type(edit("Edit1"), QStringLiteral("9"));
        dialogs.shown.clear();
        save();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отменено!!!"));
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kTemplatesConflictText));
        // Nothing is stored whatever the answer: one button.
        EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(ConflictFlag(project(), 1, 0), 0);
        EXPECT_EQ(project()[project::kMinRed], 2);
        EXPECT_FALSE(store->modified());
        EXPECT_EQ(ConflictFlag(form()->workingCopy(), 1, 0), 1) << "the edits stay in the window";
        EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("9"));
    }
}

TEST_F(SafetyWindowTest, TheLastTabIsKeptAndAReplacedRingIsReloaded)
{
    // Two rings are configured so that ring 2 can be selected later.
    store->setRingCount(2);
    form()->OpenWindow();
    pages()->setCurrentIndex(3);
    // Button2 hides the window without saving.
    click(form(), "Button2");
    EXPECT_FALSE(form()->isVisible());
    OpenAndSelectFlags({{2, 1}});
    pages()->setCurrentIndex(1);
    click(form(), "Button2");
    form()->OpenWindow();
    // The tab shown when the window was closed is shown again at the next opening.
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(ConflictFlag(form()->workingCopy(), 0, 1), 0)
        << "unsaved changes are dropped by the next opening";

    pages()->setCurrentIndex(0);
    ClickCell(flags(), 2, 1);
    // Selecting ring 2 while the window is open reloads it from that ring and shows a notice
    // naming ring 2, which drops the flag just set.
    SelectRingInMainWindow(1);
    EXPECT_TRUE(
        find<QLabel>(form(), "LabelRingNotice")->text().contains(QStringLiteral("кольцо 2")));
    EXPECT_EQ(ConflictFlag(form()->workingCopy(), 0, 1), 0);
    // The save goes to ring 2, which is now current. Neither ring gets the dropped flag, and the
    // notice clears once the save is done.
    save();
    EXPECT_EQ(ConflictFlag(store->slot(0).project, 0, 1), 0);
    EXPECT_EQ(ConflictFlag(project(), 0, 1), 0);
    EXPECT_TRUE(find<QLabel>(form(), "LabelRingNotice")->text().isEmpty());
}
