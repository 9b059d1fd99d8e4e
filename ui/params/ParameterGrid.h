#pragma once

// Qt
#include <QTableWidget>

// A string grid of the parameter windows: row 0 and column 0 are fixed header cells that can be
// neither selected nor edited; the other cells are addressed (column, row) like the header texts
// that name them. No cell is ever highlighted as selected, so painted colours stay visible; the
// current cell shows only its focus frame.
class ParameterGrid : public QTableWidget {
    Q_OBJECT
public:
    ParameterGrid(const QString& objectName, QWidget* parent);

    // Sets the number of columns and rows; cells that appear start plain and selectable.
    void SetGridSize(int columns, int rows);
    [[nodiscard]] QTableWidgetItem* Cell(int column, int row) const { return item(row, column); }
    void SetFixedText(int column, int row, const QString& text);
    // Paints the cell as a filled rectangle of the colour, or plain with an invalid colour.
    void FillCell(int column, int row, const QColor& colour);
    // Makes the corner the current cell without announcing it, so that whichever cell the user
    // picks next counts as newly selected.
    void ResetCurrentCell();
    // Makes the cell current and scrolls it into view without announcing it: showing a cell
    // must not toggle it. A cell outside the grid changes nothing.
    void ShowCell(int column, int row);
    // The rectangle of a cell in the viewport, for clicks and tips.
    [[nodiscard]] QRect CellRect(int column, int row) const;
    // For a grid whose cells toggle when selected: every mouse click selects its cell anew, also
    // on the cell that is already current and as the second click of a double click, so that
    // clicking a cell again undoes a mis-click.
    void SetEveryClickSelects(bool on) { m_everyClickSelects = on; }

signals:
    // A cell with column and row from 1 became the current cell, by mouse or cursor keys (or was
    // clicked again, see SetEveryClickSelects).
    void CellSelected(int column, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_everyClickSelects = false;
};
