#pragma once

// Qt
#include <QWidget>

class JournalReader;
class QLineEdit;
class QProgressBar;
class QTableView;
class ServiceCommands;

// Tab "Журнал": reads the controller's journal into the grid, stops the reading, exports and
// erases the journal, and erases the whole flash. The memory dump's controls are hidden.
class JournalTab : public QWidget {
    Q_OBJECT
public:
    JournalTab(JournalReader& journal, ServiceCommands& commands, QWidget* parent = nullptr);

public: // handlers
    void ButtonReadJournalClick();
    void ButtonStopClick();
    void ButtonDumpClick();
    void ButtonExportClick();
    void ButtonEraseClick();
    void ButtonEraseFlashClick();

private:
    JournalReader& m_journal;
    ServiceCommands& m_commands;
    QProgressBar* m_progress = nullptr;
    QLineEdit* m_dumpFrom = nullptr;
    QLineEdit* m_dumpTo = nullptr;
    QTableView* m_grid = nullptr;
};
