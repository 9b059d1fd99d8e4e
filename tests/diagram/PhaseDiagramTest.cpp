// lib
#include "editor/PhaseEditPanel.h"
#include "editor/Progutil.h"
#include "model/Programs.h"
#include "support/AppFixture.h"

// Qt
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace layout;

namespace {

// The diagram of a new project: columns at 180 and 260, rows of direction 1 at 45 and of
// direction 2 at 95, basic bars 50 pixels wide.
class PhaseDiagramTest : public AppFixture {
protected:
    TForm1* form() { return windows->main(); }
    TPhaseDiagram* diagram() { return form()->phaseDiagram(); }
    const DiagramLayout& layout() { return diagram()->layout(); }
    QWidget* panelEdit() { return find(form(), "PanelEdit"); }
    QWidget* panelNapr() { return find(form(), "PanelNapr"); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(form(), name); }
    QComboBox* list(const char* name) { return find<QComboBox>(form(), name); }
    QString text(const char* name) { return find<QLabel>(form(), name)->text(); }
    Bytes phase(int i) { return PhaseRecord(store->selectedProgramBytes(), i); }
    void clickAt(int x, int y) { QTest::mouseClick(diagram(), Qt::LeftButton, {}, QPoint(x, y)); }
    // Returns the phase of the column marked current, or -1 when no column is marked.
    int currentColumn()
    {
        for (const auto& column : layout().columns())
            if (column.current)
                return column.phase;
        return -1;
    }
};

} // namespace

// Clicking the basic bar of direction 2 in phase 1 fills the edit panel with that phase's values.
// Pressing OK with nothing changed must leave every byte of the program as it was.
TEST_F(PhaseDiagramTest, ClickingABarOpensThePanelBesideItAndOkStoresTheSameValues)
{
    const std::vector<std::uint8_t> before(store->selectedProgramBytes().begin(),
                                           store->selectedProgramBytes().end());
    // The direction panel is shown first to check that opening the edit panel hides it.
    panelNapr()->show();
    clickAt(185, 100); // direction 2, basic takt of phase 1
    EXPECT_EQ(form()->diagram().currentDirection, 1);
    EXPECT_EQ(form()->diagram().clickedSegment, 0);
    ASSERT_TRUE(panelEdit()->isVisible());
    EXPECT_FALSE(panelNapr()->isVisible());
    // The bar spans 180 to 230 across and 95 to 120 down, so the panel's corner is (230, 120).
    EXPECT_EQ(panelEdit()->pos(), QPoint(230, 120)) << "right of and below the clicked bar";
    EXPECT_EQ(text("PanelNaprNum"), QStringLiteral("2"));
    EXPECT_EQ(text("PanelFazaNum"), QStringLiteral("1"));
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("10"));
    EXPECT_EQ(edit("Edit4")->text(), QStringLiteral("3"));
    EXPECT_EQ(edit("Edit2")->text(), QStringLiteral("0"));
    EXPECT_EQ(list("ComboBox1")->currentText(), QStringLiteral("Фиксированная"));
    EXPECT_EQ(list("ComboBoxNumFaza")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(list("ComboBox4")->currentText(), QStringLiteral("НЕТ"));
    EXPECT_TRUE(find(form(), "Panel7")->isHidden()) << "no requests for a fixed phase";

    click(form(), "Button2");
    EXPECT_FALSE(panelEdit()->isVisible());
    // The comparison runs over the saved length only, starting at the beginning of the current
    // bytes.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), store->selectedProgramBytes().begin()));
}

// Raising phase 2's basic time to 20 widens its column to (20 + 6) × 5 = 130 pixels, and the cycle
// becomes 20 + 6 + 10 + 6 = 42 seconds.
TEST_F(PhaseDiagramTest, EditingTheBasicTimeWidensTheColumn)
{
    clickAt(265, 50); // direction 1 in phase 2
    EXPECT_EQ(text("Panel5"), QStringLiteral("2"));
    edit("Edit1")->setText(QStringLiteral("20"));
    click(form(), "Button2");
    EXPECT_EQ(ReadU16(phase(1), phase::kBasicTime), 20);
    EXPECT_EQ(layout().columns()[1].rect, (DiagramRect{260, 30, 130, 105}));
    EXPECT_EQ(text("Panel3"), QStringLiteral("42 c"));
    EXPECT_EQ(currentColumn(), 1) << "the edited phase is current after the redraw";
    // 260 + 130 = 390 is the right edge of the widened column.
    EXPECT_GE(form()->clientArea()->minimumWidth(), 390)
        << "the client area scrolls to the new width";
}

// Letters in the basic-time field leave it at 10. The other fields are still stored: min time 7,
// green extra 2 of direction 1 at 30, and template list index 2.
TEST_F(PhaseDiagramTest, LettersInATimeFieldKeepItAndEverythingElseIsStored)
{
    clickAt(185, 50);
    edit("Edit1")->setText(QStringLiteral("abc"));
    edit("Edit4")->setText(QStringLiteral("7"));
    edit("Edit3")->setText(QStringLiteral("30"));
    list("ComboBoxNumFaza")->setCurrentIndex(2);
    click(form(), "Button2");
    EXPECT_EQ(ReadU16(phase(0), phase::kBasicTime), 10);
    EXPECT_EQ(ReadU16(phase(0), phase::kMinTime), 7);
    EXPECT_EQ(ExtraTimes(phase(0), 0)[phase::kGreenExtra2], 30);
    // The stored template byte equals the list index chosen.
    EXPECT_EQ(phase(0)[phase::kTemplate], 2);
}

// Direction 2 is closed in template 1, so its extra-time fields are disabled, yet a value set in
// one of them is still written on OK.
TEST_F(PhaseDiagramTest, ExtraTimesOfAClosedDirectionAreDisabledYetStored)
{
    clickAt(185, 50); // direction 1 is open in template 1
    EXPECT_TRUE(edit("Edit2")->isEnabled());
    clickAt(185, 100); // direction 2 is closed in it
    for (const char* name : {"Edit2", "Edit3", "Edit6"})
        EXPECT_FALSE(edit(name)->isEnabled()) << name;
    edit("Edit6")->setText(QStringLiteral("5"));
    click(form(), "Button2");
    EXPECT_EQ(ExtraTimes(phase(0), 1)[phase::kRedExtra], 5);
}

// Phase 2 is made type 2 and the ring is synchronised. The type list is then locked only for the
// fixed phase 1, and the request group shows for phase 2.
TEST_F(PhaseDiagramTest, SynchronisedRingLocksTheTypeOfFixedPhasesOnly)
{
    phase(1)[phase::kType] = 2;
    store->current().project[project::kSyncFlag] = 1;
    clickAt(185, 50);
    EXPECT_FALSE(list("ComboBox1")->isEnabled()) << "fixed phase in a synchronised ring";
    clickAt(265, 50);
    EXPECT_TRUE(list("ComboBox1")->isEnabled()) << "ТВП phase";
    EXPECT_FALSE(find(form(), "Panel7")->isHidden());
    clickAt(185, 50);
    // The panel reads the flag when it opens, so the phase is clicked again after the flag is
    // cleared.
    store->current().project[project::kSyncFlag] = 0;
    clickAt(185, 50);
    EXPECT_TRUE(list("ComboBox1")->isEnabled())
        << "an unsynchronised ring lets every phase change its type";
}

// Changing the type list shows the request group at once. OK then stores type 1 and request 1 from
// the lists' indices.
TEST_F(PhaseDiagramTest, RequestGroupFollowsTheTypeList)
{
    clickAt(185, 50);
    auto* group = find(form(), "Panel7");
    EXPECT_TRUE(group->isHidden());
    list("ComboBox1")->setCurrentIndex(1);
    EXPECT_FALSE(group->isHidden());
    list("ComboBox4")->setCurrentIndex(1);
    click(form(), "Button2");
    EXPECT_EQ(phase(0)[phase::kType], 1);
    EXPECT_EQ(phase(0)[phase::kRequest1], 1);
}

// Cancel closes the panel and stores nothing. Then, with the panel open, a click on phase 2's
// column between the rows keeps the typed 33 but moves the target, so OK writes 33 into phase 2
// and leaves phase 1 at 10.
TEST_F(PhaseDiagramTest, CancelStoresNothingAndOkGoesToThePhaseClickedMeanwhile)
{
    clickAt(185, 50);
    edit("Edit1")->setText(QStringLiteral("33"));
    click(form(), "Button3");
    EXPECT_FALSE(panelEdit()->isVisible());
    EXPECT_EQ(ReadU16(phase(0), phase::kBasicTime), 10);

    clickAt(185, 50);
    edit("Edit1")->setText(QStringLiteral("33"));
    clickAt(300, 80); // column of phase 2, between the rows
    EXPECT_TRUE(panelEdit()->isVisible());
    EXPECT_EQ(edit("Edit1")->text(), QStringLiteral("33")) << "the fields stay";
    click(form(), "Button2");
    EXPECT_EQ(ReadU16(phase(0), phase::kBasicTime), 10);
    EXPECT_EQ(ReadU16(phase(1), phase::kBasicTime), 33);
}

TEST_F(PhaseDiagramTest, PhaseAndBarClicksMoveTheGreyColumnAtOnce)
{
    // Grabs the drawn widget and checks for the current column's grey at y 80, between the two
    // rows.
    const auto grey = [this](int x) {
        return diagram()->grab().toImage().pixelColor(x, 80) == QColor(128, 128, 128);
    };
    clickAt(300, 80);
    EXPECT_EQ(form()->diagram().currentPhase, 1);
    EXPECT_EQ(currentColumn(), 1);
    EXPECT_EQ(text("Panel5"), QStringLiteral("2"));
    EXPECT_TRUE(grey(300));
    clickAt(185, 50); // a bar of phase 1
    EXPECT_EQ(form()->diagram().currentPhase, 0);
    EXPECT_EQ(text("Panel5"), QStringLiteral("1"));
    EXPECT_EQ(currentColumn(), 0) << "the column goes with the panels";
    EXPECT_TRUE(grey(200));
    EXPECT_FALSE(grey(300));
    // The bar of direction 1 spans 180 to 230 across and 45 to 70 down, hence (230, 70).
    EXPECT_EQ(panelEdit()->pos(), QPoint(230, 70)) << "the panel still opens beside the bar";
    click(form(), "Button3");
    // After Cancel, a zoom redraw must keep column 0 current.
    click(form(), "BitBtn3");
    EXPECT_EQ(currentColumn(), 0);
}

TEST_F(PhaseDiagramTest, PlusAndMinusKeepTheHighlightOnTheCurrentIndex)
{
    // With phase 2 current, plus adds a phase after it. The columns grow to three, the new phase
    // at index 2 has basic time 10, and phase 2 keeps its place and its template byte 1.
    clickAt(300, 80);
    click(form(), "BitBtn1");
    ASSERT_EQ(layout().columns().size(), 3u);
    EXPECT_EQ(currentColumn(), 1) << "the old phase 2 stays highlighted";
    EXPECT_EQ(ReadU16(phase(2), phase::kBasicTime), 10);
    EXPECT_EQ(phase(1)[phase::kTemplate], 1) << "old phase 2 keeps its place";
    // The third column is clicked and then removed. Its index no longer exists, so the highlight
    // and the phase label fall back to phase 1.
    clickAt(layout().columns()[2].rect.left + 2, 80);
    click(form(), "BitBtn2");
    EXPECT_EQ(layout().columns().size(), 2u);
    EXPECT_EQ(currentColumn(), 0) << "the removed last phase was current";
    EXPECT_EQ(text("Panel5"), QStringLiteral("1"));
}

TEST_F(PhaseDiagramTest, ZoomButtonsRedraw)
{
    // Three zoom-ins give scale 1.728, so 10 × 5 × 1.728 = 86.4 is truncated to 86. One zoom-out
    // gives 69.12, truncated to 69.
    for (int i = 0; i < 3; ++i)
        click(form(), "BitBtn3");
    EXPECT_EQ(layout().bars()[0].rect.width, 86);
    click(form(), "BitBtn4");
    EXPECT_EQ(layout().bars()[0].rect.width, 69); // 10 s x 5 x 1.3824
}

TEST_F(PhaseDiagramTest, DirectionLabelOpensTheDirectionPanelAndOkStoresTheType)
{
    // Direction 2 is given type 1, which the list shows as Пешеходное. Its label at (150, 105)
    // lies within 10 to 180 across and 95 to 120 down, so the direction panel opens at the label's
    // lower right corner, (180, 120).
    DirectionRecord(store->current().project, 1)[direction::kType] = 1;
    clickAt(150, 105); // label of direction 2
    EXPECT_EQ(form()->diagram().currentDirection, 1);
    ASSERT_TRUE(panelNapr()->isVisible());
    EXPECT_FALSE(panelEdit()->isVisible());
    EXPECT_EQ(panelNapr()->pos(), QPoint(180, 120));
    EXPECT_EQ(text("PanelNaprNumber"), QStringLiteral("2"));
    auto* types = list("ComboBoxNapr");
    EXPECT_EQ(types->currentText(), QStringLiteral("Пешеходное"));
    EXPECT_FALSE(types->isEnabled());

    // Button5 closes the panel. Reopening it, choosing index 4 and pressing Button4 stores type 4
    // and redraws the caption.
    click(form(), "Button5");
    EXPECT_FALSE(panelNapr()->isVisible());
    clickAt(150, 105);
    types->setCurrentIndex(4);
    click(form(), "Button4");
    EXPECT_FALSE(panelNapr()->isVisible());
    EXPECT_EQ(DirectionRecord(store->current().project, 1)[direction::kType], 4);
    EXPECT_EQ(layout().labels()[1].caption, "2 трам-лево (1)") << "the diagram was redrawn";
}

TEST_F(PhaseDiagramTest, ThePhaseEditPanelCanBeDragged)
{
    clickAt(185, 50);
    const QPoint start = panelEdit()->pos();
    // A drag of 20 by 10 pixels from a point inside the panel moves the panel by exactly that
    // amount.
    QTest::mousePress(panelEdit(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(panelEdit(), QPoint(23, 13));
    QTest::mouseRelease(panelEdit(), Qt::LeftButton, {}, QPoint(23, 13));
    EXPECT_EQ(panelEdit()->pos(), start + QPoint(20, 10));
    EXPECT_GT(form()->clientArea()->minimumWidth(), panelEdit()->geometry().right())
        << "the client area scrolls to the whole panel";
}

TEST_F(PhaseDiagramTest, HintsOfBarsAndLabelsShowOnHover)
{
    // A point without a hint leaves the event to the parents.
    const auto hintAt = [this](int x, int y) {
        // The tool-tip event is sent straight to the diagram; the text is the tool tip then on
        // show, or empty when the event was not accepted.
        QHelpEvent event(QEvent::ToolTip, QPoint(x, y), diagram()->mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(diagram(), &event);
        return event.isAccepted() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hintAt(185, 50), QStringLiteral("10 c"));
    // (252, 100) lies in direction 2's last bar of phase 1, which runs from 250 to 260 and lasts 2
    // seconds.
    EXPECT_EQ(hintAt(252, 100), QStringLiteral("2 c"));
    EXPECT_EQ(hintAt(100, 100), QStringLiteral("Направление № 2"));
    EXPECT_EQ(hintAt(200, 80), QString()) << "a column has no hint";
}
