#pragma once

// lib
#include "params/ParameterGrid.h"
#include "support/AppFixture.h"

// Qt
#include <QTest>

// The windows of the configurator with helpers that pick grid cells as a user does.
class ParamsWindowFixture : public AppFixture {
protected:
    ProjectBlock& project() { return store->current().project; }

    ParameterGrid* grid(QWidget* window, const char* name)
    {
        return find<ParameterGrid>(window, name);
    }

    // A mouse click on the cell (column, row) of a visible grid.
    static void ClickCell(ParameterGrid* grid, int column, int row)
    {
        const QRect rect = grid->CellRect(column, row);
        ASSERT_TRUE(grid->viewport()->rect().contains(rect.center())) << column << "," << row;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    static QColor CellColour(ParameterGrid* grid, int column, int row)
    {
        return grid->Cell(column, row)->background().color();
    }

    // Selects ring `ring` in the main window's ring list, as the user does.
    void SelectRingInMainWindow(int ring) { windows->main()->ComboBox2Change(ring); }
};
