// lib
#include "editor/Progutil.h"
#include "support/AppFixture.h"
#include "support/SafetyProjects.h"

// Qt
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Std
#include <ostream>

using namespace safetyprojects;

// Lets googletest print a failing mark as its direction, first second and length, so {0, 23, 9}
// shows as "direction 0 second 23+9" rather than as raw bytes.
void PrintTo(const DiagramMark& m, std::ostream* os)
{
    *os << "direction " << m.direction << " second " << m.second << "+" << m.seconds;
}

namespace {

// Each test drives the main window's phase diagram through the fixture's windows, store and
// document. marks() reads the diagram's layout on every call, so it always sees the state after
// the latest refresh.
class DiagramMarksTest : public AppFixture {
protected:
    TPhaseDiagram* diagram() { return windows->main()->phaseDiagram(); }
    const std::vector<DiagramMark>& marks() { return diagram()->layout().marks(); }

    // Each call starts again from the sound crossing, so in a loop the faults never pile up. Only
    // after the fault is written are the ring replacement announced and the main window refreshed,
    // so the diagram is laid out from the faulted project.
    void plant(const std::function<void(ProjectStore&)>& fault)
    {
        MakeSoundCrossing(*store);
        fault(*store);
        document->announceCurrentRingReplaced();
        windows->main()->RefreshMainWindow();
    }

    // Clicks the basic takt's bar of a direction in a phase, which opens the phase edit panel.
    void clickBasicBar(int phase, int direction)
    {
        // Segment 0 is the basic takt's bar. The first bar matching the phase and direction is
        // clicked, and the loop returns at once.
        for (const auto& bar : diagram()->layout().bars())
            if (bar.phase == phase && bar.direction == direction && bar.segment == 0) {
                // The centre uses integer halves of the visible rectangle: a bar at left 100 with
                // width 41 is clicked at x 120.
                const QPoint centre(bar.visible.left + bar.visible.width / 2,
                                    bar.visible.top + bar.visible.height / 2);
                QTest::mouseClick(diagram(), Qt::LeftButton, {}, centre);
                return;
            }
        // Reached only when no bar matches, for example when the phase has no bar for that
        // direction.
        ADD_FAILURE() << "no bar of direction " << direction << " in phase " << phase;
    }

    // The click lands on the tab's centre in the tab bar, so the page changes through mouse
    // handling, as it would for a user, not through a direct index change.
    void clickTab(const char* pages, int index)
    {
        auto* bar = find<QTabWidget>(windows->main(), pages)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // The click focuses the field and Ctrl+A selects its old text, so the typed text replaces it
    // instead of being appended.
    void retype(const char* name, const char* text)
    {
        auto* field = find<QLineEdit>(windows->main(), name);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
};

} // namespace

// Cases follow the order of PlantedFaults(), and the name check fails the test if that order
// changes. A mark {0, 23, 9} covers direction 0 from second 23 for 9 seconds. A fault that gives
// several directions marks each of them.
TEST_F(DiagramMarksTest, MarksExactlyTheSecondsAndDirectionsOfEachPlantedFault)
{
    struct Case {
        const char* fault;
        std::vector<DiagramMark> marks;
    };
    // Findings without a second (the matrix, templates, outputs, directions never open) or
    // without a direction (phase times) mark nothing.
    const std::vector<Case> cases = {
        {"pair open together", {{0, 0, 23}, {1, 0, 23}}},
        {"short intergreen through an extra time", {{0, 23, 9}, {1, 23, 9}}},
        {"one-sided flag", {}},
        {"template byte 2 hiding a conflict", {{0, 56, 3}, {1, 56, 3}}},
        {"basic time under its minimum", {}},
        {"shared output", {}},
        {"transition over 255 s", {{0, 53, 261}, {2, 53, 264}}},
        {"output assigned twice in a spare record", {}},
        {"group beyond the controller's blocks", {}},
        {"time without its flag", {}},
        {"direction open in no phase", {}},
        {"green under the minimal green", {{2, 26, 7}}},
        {"red under the minimal red", {{0, 27, 40}}},
        {"phase over the maximal phase duration", {}},
    };
    const auto faults = PlantedFaults();
    ASSERT_EQ(faults.size(), cases.size());
    for (std::size_t f = 0; f < faults.size(); ++f) {
        SCOPED_TRACE(faults[f].name);
        ASSERT_EQ(faults[f].name, cases[f].fault);
        plant(faults[f].plant);
        EXPECT_EQ(marks(), cases[f].marks);
    }
    // With no fault planted, the same crossing must give no marks and no bands, which shows that
    // the marks above came from the faults alone.
    plant([](ProjectStore&) {});
    EXPECT_EQ(marks(), std::vector<DiagramMark>{}) << "the sound crossing";
    EXPECT_TRUE(diagram()->layout().markBands().empty());
}

// Covers one intergreen fault through an edit in the phase panel, then undo and redo, checking the
// marks and the painted band along the way.
TEST_F(DiagramMarksTest, MarksGoWithTheFaultEditedAwayAndComeBackWithUndo)
{
    plant([](ProjectStore& s) { SetExtra(s, 2, 1, phase::kGreenExtra1, 1); });
    const std::vector<DiagramMark> intergreen = {{0, 23, 9}, {1, 23, 9}};
    ASSERT_EQ(marks(), intergreen);
    ASSERT_FALSE(diagram()->layout().markBands().empty());
    // The band is copied by value before the edit, so its coordinates stay usable after the layout
    // is rebuilt.
    const auto band = diagram()->layout().markBands().front();
    // The band's top edge, and the column's face just above the band.
    const QPoint edge(band.left + 1, band.top);
    // Two pixels above the band's top edge lies the column's own face, which serves as the
    // reference colour once the band is gone.
    const QPoint above = edge - QPoint(0, 2);
    // The grabbed widget is checked at the band's top edge for the mark colour, which shows the
    // band is painted as well as listed in the layout.
    EXPECT_EQ(diagram()->grab().toImage().pixelColor(edge), QColor(176, 0, 0)) << "painted";

    // Green extra 1 of approach 2 in phase 3 back to 0, as typed into the phase panel.
    clickBasicBar(2, 1);
    // Page 1 of PageControl1 holds Edit2, the field for green extra 1 of the selected approach.
    // Clicking Button2 applies the typed 0, after which the test expects no marks.
    clickTab("PageControl1", 1);
    retype("Edit2", "0");
    QTest::mouseClick(find<QPushButton>(windows->main(), "Button2"), Qt::LeftButton);
    EXPECT_EQ(marks(), std::vector<DiagramMark>{});
    const QImage after = diagram()->grab().toImage();
    // The edge now has the same colour as the face just above it, so nothing is drawn over the
    // column.
    EXPECT_EQ(after.pixelColor(edge), after.pixelColor(above)) << "no band painted";

    // Undo must bring the same two marks back, and redo must clear them again, so the marks follow
    // the document's history as well as direct edits.
    find<QAction>(windows->main(), "ActionUndo")->trigger();
    EXPECT_EQ(marks(), intergreen);
    find<QAction>(windows->main(), "ActionRedo")->trigger();
    EXPECT_EQ(marks(), std::vector<DiagramMark>{});
}
