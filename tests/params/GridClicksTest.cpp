// lib
#include "model/Structures.h"
#include "params/Fazas.h"
#include "params/Guard.h"
#include "params/TemplateStates.h"
#include "tests/params/ParamsWindowFixture.h"

// Qt
#include <QTabWidget>

// Std
#include <functional>

using namespace layout;

namespace {

// Adds nothing to ParamsWindowFixture and exists only to give these tests their own suite name.
class GridClicksTest : public ParamsWindowFixture {};

} // namespace

TEST_F(GridClicksTest, EveryClickTogglesACellAlsoTheCurrentOne)
{
    // The grids whose cells toggle when picked, each with the state its cell (2, 1) shows.
    const struct {
        const char* window;
        // open shows the window and returns its grid. state reads, from the working copy, the
        // value behind cell (column 2, row 1).
        std::function<ParameterGrid*()> open;
        std::function<int()> state;
    } grids[] = {
        {"templates",
         [&] {
             windows->templates()->OpenWindow();
             return grid(windows->templates(), "StringGrid1");
         },
         [&] { return TemplateState(windows->templates()->workingCopy(), 1, 0); }},
        {"conflict flags",
         [&] {
             windows->safety()->OpenWindow();
             // The flags grid is on tab 0. ClickCell asserts that the cell is visible, so the tab
             // must be shown before any click.
             find<QTabWidget>(windows->safety(), "PageControl1")->setCurrentIndex(0);
             return grid(windows->safety(), "StringGrid1");
         },
         [&] { return int{ConflictFlag(windows->safety()->workingCopy(), 0, 1)}; }},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.window);
        ParameterGrid* cells = g.open();
        ASSERT_EQ(g.state(), 0);
        // Starting from 0, the first click sets the value and the second clears it, even though
        // the cell is by then the current one.
        ClickCell(cells, 2, 1);
        EXPECT_EQ(g.state(), 1);
        ClickCell(cells, 2, 1);
        EXPECT_EQ(g.state(), 0) << "a second click on the current cell undoes the first";

        // A double click is two clicks: the cell ends as it was.
        const QPoint centre = cells->CellRect(2, 1).center();
        // The single click sets the value to 1. The double click and its release must then add
        // exactly one more toggle, bringing it back to 0.
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        EXPECT_EQ(g.state(), 1);
        QTest::mouseDClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(cells->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        EXPECT_EQ(g.state(), 0);
    }
}
