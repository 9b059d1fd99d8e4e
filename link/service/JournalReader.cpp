#include "service/JournalReader.h"

// lib
#include "controller/CommandLink.h"
#include "controller/ShownText.h"
#include "qt/Cp1251.h"
#include "service/JournalFile.h"

// Qt
#include <QCoreApplication>
#include <QDir>

namespace {

const QByteArray kEndMarker = QByteArrayLiteral("+++NO events");
constexpr int kPauseAfterInitMs = 20;
// The count comes from the controller: rows prepared beyond this are added as records arrive.
constexpr int kMaxPreparedRows = 100000;
const QString kErasedText =
    QStringLiteral("Очистка - ОК! Журнал событий ДК стёрт весь, записей в нём: 0");

// What a controller's text looks like in a message: control characters as \xNN, cut short, since
// a controller may send a whole screen of text.
QString Quoted(const QByteArray& answer)
{
    return QStringLiteral("«%1»").arg(ShownAnswer(FromCp1251(answer)));
}

// Why a command got no "SUCCESS:": nothing came, or what came instead.
QString NoSuccessText(const QByteArray& command, const QByteArray& answer)
{
    const QByteArray text = answer.trimmed();
    const QString quotedCommand = QStringLiteral("«%1»").arg(QString::fromLatin1(command));
    if (text.isEmpty())
        return QStringLiteral("ДК не ответил на %1").arg(quotedCommand);
    return QStringLiteral("на %1 ДК ответил %2 без «SUCCESS:»").arg(quotedCommand, Quoted(text));
}

} // namespace

JournalReader::JournalReader(CommandLink& link, ServiceFrame& frame, QObject* parent)
    : QObject(parent),
      m_link(&link),
      m_frame(frame)
{
    for (QTimer* timer : {&m_readingTimer, &m_dumpTimer})
        timer->setSingleShot(true);
    m_readingTimer.setInterval(kReadingIntervalMs);
    m_dumpTimer.setInterval(kDumpIntervalMs);
    connect(&m_readingTimer, &QTimer::timeout, this, &JournalReader::ReadingTick);
    connect(&m_dumpTimer, &QTimer::timeout, this, &JournalReader::DumpTick);
}

void JournalReader::SetProgress(int percent)
{
    emit progressChanged(percent);
}

bool JournalReader::StartRun()
{
    // Both runs share the grid and the counters; a press during a run would mix them.
    if (m_busy)
        return false;
    m_busy = true;
    m_outcome = Outcome::None;
    m_frame.StopMonitor();
    if (m_link->OpenLink())
        return true;
    End(Outcome::LinkFailed);
    return false;
}

void JournalReader::End(Outcome outcome)
{
    m_busy = false;
    m_outcome = outcome;
    emit finished();
}

// --- Reading -------------------------------------------------------------------------------

void JournalReader::ReadJournal()
{
    if (!StartRun())
        return;
    SetProgress(0);
    m_frame.SetStatusLine({});
    m_recordsRead = 0;
    m_recordsMaybeMissing = 0;
    m_recordsMaybeDoubled = 0;
    m_grid.ClearRows();

    if (!SendOrSay("event init", kInitAttempts))
        return End(Outcome::InitFailed);
    m_pause(kPauseAfterInitMs);
    if (!SendOrSay("event used", 1))
        return End(Outcome::UsedFailed);
    // The number ends at the first line feed (UDP) or with a carriage return (serial).
    QByteArray answer = m_link->answerText();
    if (const auto lineFeed = answer.indexOf('\n'); lineFeed >= 0)
        answer.truncate(lineFeed);
    bool isNumber = false;
    const int used = answer.trimmed().toInt(&isNumber, 10);
    if (!isNumber) {
        m_frame.SetStatusLine(QStringLiteral("O") // the first letter is Latin
                              + QStringLiteral("шибка чтения журнала!!!"));
        return End(Outcome::UsedNotNumber);
    }
    m_grid.SetRows(std::min(used, kMaxPreparedRows));
    if (used <= 0)
        return End(Outcome::Empty);
    m_stop = false;
    m_total = qint64(used) + 1;
    m_readingTimer.start();
}

bool JournalReader::SendOrSay(const QByteArray& command, int attempts)
{
    if (m_link->SendCommandRetry(command, attempts))
        return true;
    m_frame.SetStatusLine(QStringLiteral("Журнал не прочитан: ")
                          + NoSuccessText(command, m_link->answerText()) + QLatin1Char('.'));
    return false;
}

void JournalReader::ReadingTick()
{
    m_readingTimer.stop();
    m_frame.StopMonitor();
    for (int request = 0; request < kRequestsPerTick; ++request) {
        if (m_stop) {
            m_outcome = Outcome::Stopped;
            return FinishReading();
        }
        const bool answered = RequestNextRecord();
        const int row = m_recordsRead; // the grid's row records read + 1
        const bool inGrid = row < m_grid.rows();
        if (!answered) {
            if (inGrid) {
                m_grid.SetNumber(row, m_recordsRead + 1);
                m_grid.SetRecord(row, "NO events");
            }
            m_outcome = Outcome::RequestFailed;
            m_failure = NoSuccessText("event get", m_link->answerText());
            return FinishReading();
        }
        const QByteArray record = m_link->answerText();
        if (record.contains(kEndMarker)) {
            if (inGrid)
                m_grid.SetNumber(row, m_recordsRead + 1);
            m_outcome = Outcome::EndMarker;
            return FinishReading();
        }
        // A copy of the answer before, made on the way and come after this request went out,
        // passes for this record: then this one comes as the next, and the last is never read.
        if (m_recordsRead > 0 && record == m_lastRecord)
            ++m_recordsMaybeDoubled;
        m_lastRecord = record;
        if (!inGrid)
            m_grid.SetRows(m_recordsRead + 9);
        m_grid.SetNumber(row, m_recordsRead + 1);
        m_grid.SetRecord(row, record);
        ++m_recordsRead;
    }
    const int progress = int(qint64(m_recordsRead) * 100 / m_total);
    SetProgress(progress);
    if (m_stop || progress > 99) {
        m_outcome = m_stop ? Outcome::Stopped : Outcome::CountReached;
        return FinishReading();
    }
    m_readingTimer.start();
}

bool JournalReader::RequestNextRecord()
{
    // The attempts one by one, as SendCommandRetry would make them, to count the ones without an
    // answer: the controller moves on at every "event get" it receives, so an attempt whose
    // answer was lost may have taken a record that no later attempt can read again (reading by
    // position is the memory dump, whose positions are not the reading's order).
    for (int attempt = 0; attempt < kRecordAttempts; ++attempt) {
        if (m_link->SendCommandRetry("event get", 1)) {
            m_recordsMaybeMissing += attempt;
            return true;
        }
    }
    return false;
}

void JournalReader::Stop()
{
    m_stop = true;
    // A dump between its ticks ends here; one in the middle of a tick goes on (it does not
    // look at the stop flag).
    if (m_dumpTimer.isActive()) {
        m_dumpTimer.stop();
        End(Outcome::Stopped);
    }
}

void JournalReader::FinishReading()
{
    m_readingTimer.stop();
    SetProgress(100);
    const QString count = QString::number(m_recordsRead);
    if (m_outcome == Outcome::RequestFailed)
        m_frame.SetStatusLine(StoppedAtText(QStringLiteral("записи"), m_recordsRead + 1) + count);
    else
        m_frame.SetStatusLine((m_stop
                                   ? QStringLiteral("Чтение прервано! Всего записей прочитано: ")
                                   : QStringLiteral("Журнал прочитан! Всего записей прочитано: "))
                              + count + MaybeMissingText());
    End(m_outcome);
}

QString JournalReader::MaybeMissingText() const
{
    QString text;
    if (m_recordsMaybeMissing > 0)
        text += QStringLiteral(". Возможно, пропущено записей: %1 (ответы ДК терялись)")
                    .arg(m_recordsMaybeMissing);
    if (m_recordsMaybeDoubled > 0)
        text += QStringLiteral(". Записей, повторивших предыдущую: %1 (ответ ДК мог прийти "
                               "дважды, тогда за ним пропущена запись)")
                    .arg(m_recordsMaybeDoubled);
    return text;
}

QString JournalReader::StoppedAtText(const QString& what, qint64 where) const
{
    return QStringLiteral("Чтение остановлено на %1 %2: %3. Всего записей прочитано: ")
        .arg(what)
        .arg(where)
        .arg(m_failure);
}

// --- Dump ----------------------------------------------------------------------------------

void JournalReader::Dump(const QString& firstText, const QString& lastText)
{
    if (!StartRun())
        return;
    SetProgress(0);
    m_frame.SetStatusLine({});
    m_recordsRead = 0;
    bool firstOk = false;
    bool lastOk = false;
    const int first = firstText.toInt(&firstOk, 10);
    const int last = lastText.toInt(&lastOk, 10);
    const qint64 count = qint64(last) - first + 1;
    if (!firstOk || !lastOk || count <= 0) {
        m_frame.SetStatusLine(QStringLiteral("Некорректные числа!!"));
        return End(Outcome::BadNumbers);
    }
    m_firstPosition = first;
    m_total = count;
    m_grid.SetRows(int(std::min<qint64>(count, kMaxPreparedRows)));
    m_grid.ClearRows();
    m_dumpTimer.start();
}

void JournalReader::DumpTick()
{
    m_dumpTimer.stop();
    m_frame.StopMonitor();
    for (int request = 0; request < kRequestsPerTick; ++request) {
        const qint64 position = qint64(m_firstPosition) + m_recordsRead;
        const bool answered = m_link->SendCommandRetry("event get " + QByteArray::number(position),
                                                       kPositionAttempts);
        const int row = m_recordsRead;
        const bool inGrid = row < m_grid.rows();
        if (inGrid)
            m_grid.SetNumber(row, int(position));
        if (!answered) {
            m_outcome = Outcome::RequestFailed;
            m_failure =
                NoSuccessText("event get " + QByteArray::number(position), m_link->answerText());
            return FinishDump();
        }
        QByteArray record = m_link->answerText();
        if (record.contains(kEndMarker))
            record.clear();
        if (inGrid)
            m_grid.SetRecord(row, record);
        ++m_recordsRead;
    }
    const int progress = int(qint64(m_recordsRead) * 100 / m_total);
    SetProgress(progress);
    if (progress > 99) {
        m_outcome = Outcome::CountReached;
        return FinishDump();
    }
    m_dumpTimer.start();
}

void JournalReader::FinishDump()
{
    m_dumpTimer.stop();
    if (m_outcome == Outcome::RequestFailed)
        m_frame.SetStatusLine(
            StoppedAtText(QStringLiteral("позиции"), qint64(m_firstPosition) + m_recordsRead)
            + QString::number(m_recordsRead));
    else
        m_frame.SetStatusLine(QStringLiteral("Журнал прочитан! Всего записей прочитано=")
                              + QString::number(m_recordsRead - 1));
    End(m_outcome);
}

// --- Export and erase ----------------------------------------------------------------------

bool JournalReader::ExportJournal()
{
    const QString directory = m_exportDirectory.isEmpty()
                                  ? JournalExportDirectory(QCoreApplication::applicationDirPath())
                                  : m_exportDirectory;
    const QString path = QDir(directory).filePath(QString::fromLatin1(kJournalFileName));
    const QString shown = QDir::toNativeSeparators(path);
    QString error;
    if (!WriteJournalFile(path, readRecords(), &error)) {
        m_frame.SetStatusLine(QStringLiteral("Журнал не записан в %1: %2").arg(shown, error));
        return false;
    }
    m_frame.SetStatusLine(QStringLiteral("Журнал записан в %1!!!").arg(shown));
    return true;
}

bool JournalReader::EraseJournal()
{
    if (m_busy)
        return false;
    if (!m_frame.Confirm(QStringLiteral("Стирание"),
                         QStringLiteral("Стирание журнала!!! Продолжить?")))
        return false;
    if (!m_link->OpenLink())
        return false;
    if (!m_link->SendCommandRetry("event erase", kEraseAttempts)) {
        m_frame.SetStatusLine(QStringLiteral("ОШИБКА!!"));
        return false;
    }
    m_frame.SetStatusLine(QStringLiteral("Очистка - ОК!"));
    ReadJournal();
    // The reading after the erase finds nothing: it is done, and the line says what went, rather
    // than an empty line over a bar at 0 %.
    if (m_outcome == Outcome::Empty) {
        SetProgress(100);
        m_frame.SetStatusLine(kErasedText);
    }
    return true;
}
