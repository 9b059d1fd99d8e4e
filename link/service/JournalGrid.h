#pragma once

// Qt
#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

// Std
#include <vector>

// The journal grid: one row per record with its number and the record as the controller sent
// it (Windows-1251 bytes, kept unchanged for the export). A record that begins with a date and
// a time shows them under "Дата" and "Время" and the rest under "Событие"; any other record
// shows whole under "Событие". The header is the view's, so data row 0 is the grid's row 1.
class JournalGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    enum Column { kNumberColumn, kDateColumn, kTimeColumn, kEventColumn };
    // The grid of a window just created: ten rows with the header, all empty.
    static constexpr int kInitialRows = 9;

    explicit JournalGrid(QObject* parent = nullptr);

    [[nodiscard]] int rows() const { return int(m_rows.size()); }
    // Row count without the header; rows added are empty, rows removed are lost.
    void SetRows(int rows);
    // Empties the number and the record of every row.
    void ClearRows();
    void SetNumber(int row, int number);
    void SetRecord(int row, const QByteArray& record);
    [[nodiscard]] QByteArray record(int row) const { return m_rows[std::size_t(row)].record; }
    [[nodiscard]] QString number(int row) const { return m_rows[std::size_t(row)].number; }
    // The records of the first `count` rows (at most all rows) in order.
    [[nodiscard]] std::vector<QByteArray> records(int count) const;

public: // QAbstractTableModel
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    struct Row {
        QString number;
        QByteArray record;
    };
    void RowChanged(int row);

    std::vector<Row> m_rows;
};
