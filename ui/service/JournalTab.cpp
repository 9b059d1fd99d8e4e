/*
 * Builds the journal tab: a column of buttons with a progress bar on the left and a table on the
 * right. The table shows the JournalReader's own grid model, and the bar follows the reader's
 * progressChanged signal. Every handler only forwards to the reader, except erasing the flash,
 * which goes to ServiceCommands. The dump panel is created with its two position fields but
 * hidden.
 */
#include "service/JournalTab.h"

// lib
#include "common/Widgets.h"
#include "service/JournalReader.h"
#include "service/ServiceCommands.h"

// Qt
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

JournalTab::JournalTab(JournalReader& journal, ServiceCommands& commands, QWidget* parent)
    : QWidget(parent),
      m_journal(journal),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TabSheet4"));
    auto* buttons = new QVBoxLayout;
    // Each button takes a member-function pointer, so one helper both creates and connects it;
    // buttons stack in the order of the calls below.
    const auto addButton = [&](const QString& text, const char* name, void (JournalTab::*click)()) {
        auto* button = Named(new QPushButton(text), name);
        // click is captured by value because the lambda runs long after the constructor has
        // returned.
        connect(button, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        buttons->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("Считать журнал"), "ButtonReadJournal",
              &JournalTab::ButtonReadJournalClick);
    buttons->addWidget(new QLabel(QStringLiteral("Читаем")));
    m_progress = Named(new QProgressBar, "ProgressBarJournal");
    // Progress is read as 0 to 100; QProgressBar ignores a value outside this range and keeps the
    // old one.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    buttons->addWidget(m_progress);
    // The reader drives the bar directly; no handler of this tab updates it.
    connect(&m_journal, &JournalReader::progressChanged, m_progress, &QProgressBar::setValue);
    addButton(QStringLiteral("Остановить"), "ButtonStop", &JournalTab::ButtonStopClick);

    // The memory dump reads records by position; it is a service tool and stays hidden.
    auto* dump = Named(new QWidget, "PanelDump");
    auto* dumpLayout = new QHBoxLayout(dump);
    dumpLayout->setContentsMargins(0, 0, 0, 0);
    auto* dumpButton = Named(new QPushButton(QStringLiteral("ДАМП памяти")), "ButtonDump");
    connect(dumpButton, &QPushButton::clicked, this, [this] { ButtonDumpClick(); });
    // Both positions go to Dump as raw text; this tab does no parsing or checking of them.
    m_dumpFrom = Named(new QLineEdit(QStringLiteral("1")), "EditDumpFrom");
    m_dumpTo = Named(new QLineEdit(QStringLiteral("10")), "EditDumpTo");
    dumpLayout->addWidget(dumpButton);
    dumpLayout->addWidget(new QLabel(QStringLiteral("С позиции")));
    dumpLayout->addWidget(m_dumpFrom);
    dumpLayout->addWidget(new QLabel(QStringLiteral("по ")));
    dumpLayout->addWidget(m_dumpTo);
    // Hiding the panel hides the dump button and both fields with it.
    dump->setVisible(false);
    buttons->addWidget(dump);

    addButton(QStringLiteral("Экспорт"), "ButtonExport", &JournalTab::ButtonExportClick);
    addButton(QStringLiteral("Очистить"), "ButtonErase", &JournalTab::ButtonEraseClick);
    addButton(QStringLiteral("Стереть FLASH"), "ButtonEraseFlash",
              &JournalTab::ButtonEraseFlashClick);
    buttons->addStretch();

    m_grid = Named(new QTableView, "StringGridJournal");
    // The view does not own the model: the reader's grid must outlive this tab.
    m_grid->setModel(&m_journal.grid());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels, for example 22 pixels for a 16-pixel font.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // A date and a time take their own narrow columns; the event has the rest of the width.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // With an average character width of 7 pixels the padding is 21, so the date column is the
    // width of "00.00.0000" plus 21.
    const int padding = 3 * metrics.averageCharWidth();
    // The number column is a fixed 64 pixels, whatever the font.
    m_grid->setColumnWidth(JournalGrid::kNumberColumn, 64);
    m_grid->setColumnWidth(JournalGrid::kDateColumn,
                           metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + padding);
    m_grid->setColumnWidth(JournalGrid::kTimeColumn,
                           metrics.horizontalAdvance(QStringLiteral("00:00:00")) + padding);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    // Stretch 1 gives the grid all spare width; the button column keeps its natural width.
    layout->addWidget(m_grid, 1);
}

void JournalTab::ButtonReadJournalClick()
{
    m_journal.ReadJournal();
}

void JournalTab::ButtonStopClick()
{
    m_journal.Stop();
}

void JournalTab::ButtonDumpClick()
{
    m_journal.Dump(m_dumpFrom->text(), m_dumpTo->text());
}

void JournalTab::ButtonExportClick()
{
    m_journal.ExportJournal();
}

void JournalTab::ButtonEraseClick()
{
    m_journal.EraseJournal();
}

void JournalTab::ButtonEraseFlashClick()
{
    // This goes through ServiceCommands, not the reader, so the grid is left as it is.
    m_commands.EraseFlash();
}
