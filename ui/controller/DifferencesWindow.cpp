/*
 * Shows a table of the differences between the project and the controller's contents.
 * ShowDifferences fills the table and then opens the window. The cells are read-only, and the
 * close button hides the window so it can be reused.
 */
#include "controller/DifferencesWindow.h"

// Qt
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These are the table's column indexes, and kColumns is their count, which sizes the table.
enum Column { kPlace, kField, kInProject, kInController, kColumns };

QTableWidgetItem* Cell(const std::string& text)
{
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    // Without Qt::ItemIsEditable, the cells can be selected but not edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

DifferencesWindow::DifferencesWindow(QWidget* parent)
    : EditorWindow(QStringLiteral("FormDifferences"), QStringLiteral("Сравнение с ДК"), parent)
{
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("LabelSummary"));
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);

    m_table = new QTableWidget(0, kColumns);
    m_table->setObjectName(QStringLiteral("TableDifferences"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Место"), QStringLiteral("Поле"),
                                        QStringLiteral("в проекте"), QStringLiteral("в ДК")});
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    auto* header = m_table->horizontalHeader();
    // The place and field columns keep the widths set by resizeColumnsToContents and by the user,
    // while the last column stretches to fill the window.
    header->setSectionResizeMode(kPlace, QHeaderView::Interactive);
    header->setSectionResizeMode(kField, QHeaderView::Interactive);
    header->setStretchLastSection(true);

    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    resize(820, 420);
}

void DifferencesWindow::ShowDifferences(const std::vector<Difference>& differences)
{
    m_summary->setText(QStringLiteral("Проект отличается от проекта в ДК: полей с отличиями — %1")
                           .arg(differences.size()));
    // Setting the row count first lets each row be filled by index, and rows left over from an
    // earlier, longer list are dropped. For three differences the summary says 3 and the table has
    // rows 0 to 2.
    m_table->setRowCount(static_cast<int>(differences.size()));
    for (int row = 0; row < static_cast<int>(differences.size()); ++row) {
        const auto& difference = differences[static_cast<std::size_t>(row)];
        m_table->setItem(row, kPlace, Cell(difference.place));
        m_table->setItem(row, kField, Cell(difference.field));
        m_table->setItem(row, kInProject, Cell(ValueText(difference.a)));
        m_table->setItem(row, kInController, Cell(ValueText(difference.b)));
        // The pointer is kept out of the columns and shown only as the place cell's hint.
        m_table->item(row, kPlace)->setToolTip(QString::fromStdString(difference.pointer));
    }
    m_table->resizeColumnsToContents();
    OpenWindow();
}
