#include "service/JournalGrid.h"

// lib
#include "qt/Cp1251.h"

// Qt
#include <QRegularExpression>

// Std
#include <algorithm>

namespace {

// A journal record as the grid shows it.
struct JournalRecordParts {
    QString date; // "dd.MM.yyyy", or empty
    QString time; // "HH:mm:ss", or empty
    QString event;
};

// Splits a record that begins with a date and a time ("01.03.2024 08:00:00 Включение питания",
// also with a hyphen between them as the controller's clock writes them) into its parts; any
// other record is all event.
JournalRecordParts SplitJournalRecord(const QString& record)
{
    // The date and the time stand apart from what follows: "01.03.2024 08:00:001" is no time.
    static const QRegularExpression kStamp(
        QStringLiteral("^(\\d{2}\\.\\d{2}\\.\\d{4})(?: +|-)(\\d{2}:\\d{2}:\\d{2})(?:\\s+|$)"));
    const QRegularExpressionMatch stamp = kStamp.match(record);
    if (!stamp.hasMatch())
        return {{}, {}, record};
    return {stamp.captured(1), stamp.captured(2), record.mid(stamp.capturedEnd())};
}

} // namespace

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
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rows() - 1, kColumns - 1));
}

void JournalGrid::SetNumber(int row, int number)
{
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
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

std::vector<QByteArray> JournalGrid::records(int count) const
{
    std::vector<QByteArray> records;
    const auto end = m_rows.begin() + std::clamp(count, 0, rows());
    for (auto row = m_rows.begin(); row != end; ++row)
        records.push_back(row->record);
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
    const Row& row = m_rows[std::size_t(index.row())];
    if (index.column() == kNumberColumn)
        return row.number;
    const JournalRecordParts parts = SplitJournalRecord(FromCp1251(row.record));
    switch (index.column()) {
    case kDateColumn:
        return parts.date;
    case kTimeColumn:
        return parts.time;
    default:
        return parts.event;
    }
}

QVariant JournalGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char* const kHeaders[kColumns] = {"№", "Дата", "Время", "Событие"};
    return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}
