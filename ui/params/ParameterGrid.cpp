#include "params/ParameterGrid.h"

// Qt
#include <QHeaderView>
#include <QMouseEvent>

ParameterGrid::ParameterGrid(const QString& objectName, QWidget* parent)
    : QTableWidget(parent)
{
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row > 0 && column > 0)
            emit CellSelected(column, row);
    });
}

void ParameterGrid::SetGridSize(int columns, int rows)
{
    // Removing the current cell moves the current cell elsewhere; that is not a user's choice.
    const QSignalBlocker blocker(this);
    setColumnCount(columns);
    setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (item(row, column))
                continue;
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            if (row == 0 || column == 0) {
                // Disabled items are not selectable by mouse or keys; they keep a normal text
                // colour.
                cell->setFlags(Qt::NoItemFlags);
                cell->setBackground(palette().button());
                cell->setForeground(palette().buttonText());
            } else {
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            setItem(row, column, cell);
        }
}

void ParameterGrid::SetFixedText(int column, int row, const QString& text)
{
    Cell(column, row)->setText(text);
}

void ParameterGrid::FillCell(int column, int row, const QColor& colour)
{
    Cell(column, row)->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
}

void ParameterGrid::ResetCurrentCell()
{
    const QSignalBlocker blocker(this);
    // The corner is disabled, which setCurrentCell refuses; the selection model takes it.
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void ParameterGrid::ShowCell(int column, int row)
{
    if (!Cell(column, row))
        return;
    const QSignalBlocker blocker(this);
    const QModelIndex cell = model()->index(row, column);
    // The selection model also takes the cells that cannot be selected, such as a time without
    // its flag.
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    scrollTo(cell);
}

QRect ParameterGrid::CellRect(int column, int row) const
{
    return visualItemRect(Cell(column, row));
}

void ParameterGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex before = currentIndex();
    QTableWidget::mousePressEvent(event);
    if (!m_everyClickSelects || event->button() != Qt::LeftButton)
        return;
    // A click on another cell has already been announced as a new current cell.
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (clicked.isValid() && clicked == before && clicked == currentIndex() && clicked.row() > 0
        && clicked.column() > 0)
        emit CellSelected(clicked.column(), clicked.row());
}

void ParameterGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_everyClickSelects)
        return QTableWidget::mouseDoubleClickEvent(event);
    mousePressEvent(event);
}
