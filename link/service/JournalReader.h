#pragma once

// lib
#include "service/EventPause.h"
#include "service/JournalGrid.h"
#include "service/ServiceFrame.h"

// Qt
#include <QObject>
#include <QTimer>

class CommandLink;

// The controller's event journal: reads it record by record into the grid in timer ticks of at
// most 20 requests (so that the window stays usable and "Остановить" is seen), reads records by
// position (the memory dump), exports the grid and erases the journal.
class JournalReader : public QObject {
    Q_OBJECT
public:
    static constexpr int kReadingIntervalMs = 200;
    static constexpr int kDumpIntervalMs = 300;
    static constexpr int kRequestsPerTick = 20;
    static constexpr int kInitAttempts = 102; // two attempts with the long wait
    static constexpr int kRecordAttempts = 4;
    static constexpr int kPositionAttempts = 5;
    static constexpr int kEraseAttempts = 2;

    // How the last reading or dump went.
    enum class Outcome {
        None, // nothing run yet, or still running
        LinkFailed, // the link did not open
        InitFailed, // "event init" without success
        UsedFailed, // "event used" without success
        UsedNotNumber, // "event used" did not answer a number
        Empty, // the journal holds no record
        EndMarker, // the reading ended at the controller's end marker
        CountReached, // the reading took as many records as the journal said it holds
        RequestFailed, // a record request failed
        Stopped, // "Остановить"
        BadNumbers, // the dump's positions are not a range
    };

    JournalReader(CommandLink& link, ServiceFrame& frame, QObject* parent = nullptr);

    void setLink(CommandLink& link) { m_link = &link; }
    void setPause(Pause pause) { m_pause = std::move(pause); }
    // Where the export writes "jor.txt"; empty (the default) chooses at each export.
    void setExportDirectory(const QString& directory) { m_exportDirectory = directory; }

    [[nodiscard]] JournalGrid& grid() { return m_grid; }
    [[nodiscard]] int recordsRead() const { return m_recordsRead; }
    // The records the last reading or dump got from the controller, in order: what the export
    // writes. Rows prepared for records never read and a failed request's row are not among them.
    [[nodiscard]] std::vector<QByteArray> readRecords() const
    {
        return m_grid.records(m_recordsRead);
    }
    // Records the last reading may have skipped: one for each "event get" attempt without an
    // answer that a later attempt made up for (the controller may have sent the record, lost on
    // the way, and moved on). The status line names them; zero on a sound line.
    [[nodiscard]] int recordsMaybeMissing() const { return m_recordsMaybeMissing; }
    // Records of the last reading equal to the record before them: each may be a copy of that
    // answer made on the way, taken for the next record, which then pushed every later record
    // one request on (the last is not read). The status line names them; zero on a sound line.
    [[nodiscard]] int recordsMaybeDoubled() const { return m_recordsMaybeDoubled; }
    [[nodiscard]] Outcome outcome() const { return m_outcome; }
    // A reading or a dump is on its way; starting another one is ignored until it ends.
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool readingTimerActive() const { return m_readingTimer.isActive(); }

    // "Считать журнал".
    void ReadJournal();
    // "Остановить": the reading ends at its next step, the dump's timer stops.
    void Stop();
    // "ДАМП памяти" with the texts of "С позиции" and "по ".
    void Dump(const QString& firstText, const QString& lastText);
    // "Экспорт": true when the file was written; the status line says where, or why not.
    bool ExportJournal();
    // "Очистить": asks, erases and reads the journal again. True when the journal was erased.
    bool EraseJournal();

    // One tick of either timer (public so that they can be driven directly).
    void ReadingTick();
    void DumpTick();

signals:
    void progressChanged(int percent);
    // A reading or dump ended; outcome() tells how.
    void finished();

private:
    bool StartRun();
    // Sends a command of the reading's start; without success the status line says which
    // command failed and what came back.
    bool SendOrSay(const QByteArray& command, int attempts);
    // "event get" with its attempts; counts those without an answer before one with it.
    bool RequestNextRecord();
    // ". Возможно, пропущено записей: …" after the count, when a record may have been skipped.
    [[nodiscard]] QString MaybeMissingText() const;
    // "Чтение остановлено на записи 7: …. Всего записей прочитано: ", the count to follow.
    [[nodiscard]] QString StoppedAtText(const QString& what, qint64 where) const;
    // The run is over with this outcome: busy no more, and finished() says so.
    void End(Outcome outcome);
    void FinishReading();
    void FinishDump();
    void SetProgress(int percent);

    CommandLink* m_link;
    ServiceFrame& m_frame;
    Pause m_pause = PauseWithEvents;
    QString m_exportDirectory;
    JournalGrid m_grid;
    QTimer m_readingTimer;
    QTimer m_dumpTimer;
    Outcome m_outcome = Outcome::None;
    bool m_busy = false;
    bool m_stop = false;
    int m_recordsRead = 0;
    int m_recordsMaybeMissing = 0;
    int m_recordsMaybeDoubled = 0;
    QByteArray m_lastRecord;
    qint64 m_total = 0; // records used + 1 for a reading, positions for a dump
    int m_firstPosition = 0;
    QString m_failure; // why the last failed request failed
};
