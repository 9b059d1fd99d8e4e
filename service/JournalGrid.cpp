/*
 * Table model for the journal grid. Each row holds a number text and the raw record bytes; column
 * 0 shows the number, column 1 the record decoded from CP1251, and any other column an empty
 * string. SetRows grows or shrinks the row vector with insert and remove notifications, SetNumber
 * and SetRecord fill single rows, and records() hands the raw bytes back for saving.
 */
#include "service/JournalGrid.h"

// lib
#include "link/Cp1251.h"

JournalGrid::JournalGrid(QObject* parent)
    : QAbstractTableModel(parent),
      m_rows(kInitialRows)
{
}

void JournalGrid::SetRows(int rows)
{
    // Rows inserted or removed, not a reset: the view keeps its column widths.
    const int wanted = std::max(rows, 0);
    if (wanted > this->rows()) {
        beginInsertRows({}, this->rows(), wanted - 1);
        m_rows.resize(std::size_t(wanted));
        endInsertRows();
    } else if (wanted < this->rows()) {
        beginRemoveRows({}, wanted, this->rows() - 1);
        m_rows.resize(std::size_t(wanted));
        endRemoveRows();
    }
}

void JournalGrid::ClearRows()
{
    for (auto& row : m_rows)
        row = {};
    // An empty grid sends no signal, since its last row index would be -1.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rows() - 1, 1));
}

void JournalGrid::SetNumber(int row, int number)
{
    // Row indexes are not range-checked here: row must be at least 0 and below rows().
    m_rows[std::size_t(row)].number = QString::number(number);
    RowChanged(row);
}

void JournalGrid::SetRecord(int row, const QByteArray& record)
{
    m_rows[std::size_t(row)].record = record;
    RowChanged(row);
}

void JournalGrid::RowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, 1));
}

std::vector<QByteArray> JournalGrid::records() const
{
    std::vector<QByteArray> records;
    records.reserve(m_rows.size());
    for (const auto& row : m_rows)
        records.push_back(row.record);
    return records;
}

int JournalGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

int JournalGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant JournalGrid::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Valid indexes come from this model, so the row is within the vector.
    const Row& row = m_rows[std::size_t(index.row())];
    switch (index.column()) {
    case 0:
        return row.number;
    case 1:
        return FromCp1251(row.record);
    default:
        return QString();
    }
}

QVariant JournalGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char* const kHeaders[kColumns] = {"№", "Дата", "Время", "Событие"};
    // Sections outside the header table give an empty QVariant.
    return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}
