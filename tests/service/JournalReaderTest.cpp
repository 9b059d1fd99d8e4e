// Reading, stopping, exporting, dumping and erasing the journal against the emulator's
// controller.

// lib
#include "service/JournalReader.h"
#include "link/FakeController.h"
#include "qt/Cp1251.h"
#include "service/JournalFile.h"
#include "service/RecordingFrame.h"

// Qt
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// Std
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using Sent = std::vector<std::string>;

class JournalReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refusals, and counts the model never gives, come from the test.
        link.instead = [this](const std::string& command) -> std::optional<QByteArray> {
            const bool failing = failOnRecord > 0 && command == "event get"
                                 && link.model.nextJournalRecord() == failOnRecord;
            if (failing || refused.contains(QByteArray::fromStdString(command)))
                return refusal;
            return std::nullopt;
        };
        // A null usedAnswer leaves the model's count alone. Any assigned value, even an empty one,
        // replaces the answer.
        link.tamper = [this](const std::string& command, QByteArray& answer) {
            if (command == "event used" && !usedAnswer.isNull())
                answer = usedAnswer;
        };
        // The pause is replaced by a function that does nothing, so waits the reader asks for take
        // no time in tests.
        reader.setPause([](int) {});
        QObject::connect(&reader, &JournalReader::progressChanged,
                         [this](int percent) { progress.push_back(percent); });
        reader.setExportDirectory(dir.path());
    }

    // Record i reads "i запись" in Windows-1251, so every row can be checked by its number.
    void MakeJournal(int records)
    {
        journal.clear();
        for (int i = 1; i <= records; ++i)
            journal.push_back(ToCp1251(u"%1 запись"_s.arg(i)));
        StoreJournal();
    }
    // The controller's journal becomes `journal`.
    void StoreJournal() { link.model.SetJournal({journal.begin(), journal.end()}); }

    // Runs the reading tick by tick; the number of "event get" requests of each tick.
    std::vector<int> ReadByTicks()
    {
        // ReadJournal sends event init and event used at once. The reading's timer is not left to
        // fire: each tick is run by hand while the reader is busy, and the number of event get
        // requests each tick makes is recorded.
        reader.ReadJournal();
        std::vector<int> requests;
        while (reader.busy()) {
            EXPECT_TRUE(reader.readingTimerActive());
            const int before = link.count("event get");
            reader.ReadingTick();
            requests.push_back(link.count("event get") - before);
        }
        return requests;
    }

    QByteArray ExportedFile()
    {
        // Exports into the temporary directory set in SetUp and returns the bytes of jor.txt.
        EXPECT_TRUE(reader.ExportJournal());
        QFile file(dir.filePath(u"jor.txt"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    FakeController link;
    RecordingFrame frame;
    JournalReader reader{link, frame};
    std::vector<QByteArray> journal;
    std::size_t failOnRecord = 0; // the record number whose request gets no success
    QByteArray usedAnswer; // null: the journal's size
    QByteArrayList refused; // commands that get no success
    QByteArray refusal; // what comes back without success: nothing, or an error text
    std::vector<int> progress;
    QTemporaryDir dir;
};

} // namespace

TEST_F(JournalReaderTest, FortyFiveRecordsTakeThreeTicks)
{
    MakeJournal(45);
    // At 20 requests per tick, 45 records take 20, 20 and then 5 more, plus one request that
    // brings the end marker: 6.
    EXPECT_EQ(ReadByTicks(), (std::vector<int>{20, 20, 6}));
    EXPECT_EQ(Sent(link.sent.begin(), link.sent.begin() + 2), (Sent{"event init", "event used"}));
    EXPECT_EQ(reader.grid().rows(), 45);
    EXPECT_EQ(reader.grid().number(44), u"45"_s);
    EXPECT_EQ(FromCp1251(reader.grid().record(44)), u"45 запись"_s);
    EXPECT_EQ(frame.status(), u"Журнал прочитан! Всего записей прочитано: 45"_s);
    // Progress against 46: once per tick, then full.
    EXPECT_EQ(progress, (std::vector<int>{0, 43, 86, 100}));
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::EndMarker);
    EXPECT_GE(frame.monitorStops, 4); // the start and every tick
}

TEST_F(JournalReaderTest, AnEmptyJournalPreparesNoRowAndReadsNothing)
{
    // A count of 0 prepares no rows and sends no event get, so the reader never becomes busy and
    // its timer never starts.
    MakeJournal(0);
    reader.ReadJournal();
    EXPECT_EQ(reader.grid().rows(), 0);
    EXPECT_FALSE(reader.busy());
    EXPECT_FALSE(reader.readingTimerActive());
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::Empty);
    EXPECT_EQ(link.sent, (Sent{"event init", "event used"}));
}

TEST_F(JournalReaderTest, StopDuringTheSecondTickEndsWithTheCountReached)
{
    MakeJournal(45);
    // onSend runs when a command goes out, before its answer. The 25th request therefore still
    // completes, and the reading ends after it: 20 in the first tick, 5 in the second.
    link.onSend = [this](const std::string& command) {
        if (command == "event get" && link.count("event get") == 25)
            reader.Stop(); // pressed while the 25th request waits
    };
    EXPECT_EQ(ReadByTicks(), (std::vector<int>{20, 5}));
    EXPECT_EQ(frame.status(), u"Чтение прервано! Всего записей прочитано: 25"_s);
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::Stopped);

    // The rows prepared for the records not read stay out of the export.
    const QByteArray exported = ExportedFile();
    EXPECT_EQ(exported.count("\r\n"), 25);
    EXPECT_TRUE(exported.endsWith(ToCp1251(u"24 запись\r\n25 запись\r\n"_s)));
}

TEST_F(JournalReaderTest, AFailedRequestKeepsTheRecordsReadAndSaysWhereItStopped)
{
    struct Case {
        const char* name;
        QByteArray refusal; // what came back instead of "SUCCESS:"
        QString why;
    };
    // An empty refusal stands for no answer, and the CR LF of an error text is not shown. In the
    // last case the 0x07 byte appears as "\x07", and the cut keeps the first 3 + 1 + 76 = 80 bytes
    // of the 104-byte answer before the ellipsis.
    const Case cases[] = {
        {"no answer", {}, u"ДК не ответил на «event get»"_s},
        {"a refusal", "ERROR: flash busy\r\n",
         u"на «event get» ДК ответил «ERROR: flash busy» без «SUCCESS:»"_s},
        {"control characters shown, a long answer cut", "ERR\x07" + QByteArray(100, 'x'),
         u"на «event get» ДК ответил «ERR\\x07"_s + QString(76, u'x') + u"…» без «SUCCESS:»"_s},
    };
    MakeJournal(10);
    failOnRecord = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refusal = c.refusal;
        link.sent.clear();
        // Six records succeed, then record 7 is requested kRecordAttempts times, all within the
        // first tick.
        EXPECT_EQ(ReadByTicks(), std::vector<int>{6 + JournalReader::kRecordAttempts});
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(FromCp1251(reader.grid().record(row)), u"%1 запись"_s.arg(row + 1));
        // The failed record's row shows its number and "NO events"; the next row keeps no number.
        EXPECT_EQ(reader.grid().number(6), u"7"_s);
        EXPECT_EQ(reader.grid().record(6), "NO events");
        EXPECT_EQ(reader.grid().number(7), QString());
        EXPECT_EQ(frame.status(),
                  u"Чтение остановлено на записи 7: %1. Всего записей прочитано: 6"_s.arg(c.why));
        EXPECT_EQ(reader.outcome(), JournalReader::Outcome::RequestFailed);

        // Exactly the records read: no row for the failed request, none for rows never read.
        QByteArray expected;
        for (int record = 0; record < 6; ++record)
            expected += journal[std::size_t(record)] + "\r\n";
        EXPECT_EQ(ExportedFile(), expected);
    }
}

TEST_F(JournalReaderTest, AnAttemptWithoutAnswerIsCountedAsARecordMaybeSkipped)
{
    struct Case {
        const char* name;
        bool controllerMovedOn; // the answer was lost, not the command
        int recordsRead;
    };
    const Case cases[] = {
        {"the answer lost: the controller moved on", true, 9},
        {"the command lost: the next attempt reads the same record", false, 10},
    };
    MakeJournal(10);
    // Kept so the fixture's hook can be restored after the cases, whose hooks capture the loop's
    // locals.
    const auto fixtureInstead = link.instead;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int requests = 0;
        const auto lostThird = [&](const std::string& command) {
            return command == "event get" && ++requests == 3;
        };
        // drop loses the third answer after the model has moved on, so one record is gone (9
        // read). With the instead hook, an empty answer comes back while the model stays put, so
        // the retry reads the same record (10 read). Either way, one record may be missing.
        link.drop = c.controllerMovedOn ? std::function(lostThird) : nullptr;
        link.instead = [&](const std::string& command) -> std::optional<QByteArray> {
            if (!c.controllerMovedOn && lostThird(command))
                return QByteArray();
            return std::nullopt;
        };
        ReadByTicks();
        EXPECT_EQ(reader.outcome(), JournalReader::Outcome::EndMarker);
        EXPECT_EQ(reader.recordsRead(), c.recordsRead);
        EXPECT_EQ(reader.recordsMaybeMissing(), 1);
        EXPECT_EQ(frame.status(),
                  u"Журнал прочитан! Всего записей прочитано: %1. Возможно, "
                  u"пропущено записей: 1 (ответы ДК терялись)"_s.arg(c.recordsRead));
    }
    // The next reading starts its count afresh. Both hooks of the cases go, since they refer to
    // the loop's locals.
    link.drop = nullptr;
    link.instead = fixtureInstead;
    ReadByTicks();
    EXPECT_EQ(reader.recordsMaybeMissing(), 0);
    EXPECT_EQ(frame.status(), u"Журнал прочитан! Всего записей прочитано: 10"_s);
}

// The answer to the third "event get" comes twice, and the copy is taken for the fourth: the
// third record stands twice and the reading says that a record may be missing behind it.
TEST_F(JournalReaderTest, ARecordEqualToTheOneBeforeIsNamedAsAPossibleCopy)
{
    MakeJournal(10);
    int requests = 0;
    // The fourth answer repeats record 3. The reader counts a record equal to the one before as a
    // possible copy but still counts it as read, so all 10 stay read.
    link.tamper = [&](const std::string& command, QByteArray& answer) {
        if (command == "event get" && ++requests == 4)
            answer = journal[2];
    };
    ReadByTicks();
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::EndMarker);
    EXPECT_EQ(reader.recordsMaybeDoubled(), 1);
    EXPECT_EQ(frame.status(),
              u"Журнал прочитан! Всего записей прочитано: 10. Записей, повторивших предыдущую: 1 "
              u"(ответ ДК мог прийти дважды, тогда за ним пропущена запись)"_s);

    // Clearing tamper also drops the fixture's event used hook, which changes nothing here because
    // usedAnswer is still null.
    link.tamper = {};
    ReadByTicks();
    EXPECT_EQ(reader.recordsMaybeDoubled(), 0);
}

TEST_F(JournalReaderTest, RecordsBeyondTheCountGrowTheGrid)
{
    MakeJournal(25);
    // The count of 3 prepares 3 rows. As the first tick's 20 records arrive, the grid grows by 9
    // rows twice, 3 → 12 → 21, enough for 20. The reading ends at the tick's end because the count
    // is exceeded.
    usedAnswer = "3";
    // 20 records exceed the count of 3 at the first tick's end.
    EXPECT_EQ(ReadByTicks(), std::vector<int>{20});
    EXPECT_EQ(reader.grid().rows(), 3 + 9 + 9);
    EXPECT_EQ(reader.recordsRead(), 20);
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::CountReached);
}

TEST_F(JournalReaderTest, TheCountOfRecordsUsed)
{
    struct Case {
        const char* name;
        QByteArray answer;
        JournalReader::Outcome outcome;
        int rows;
        QString status;
    };
    // The count is read up to a CR or LF. Text that is not a number leaves the reset rows and
    // gives the error status. A negative count reads nothing and leaves no status. A huge count is
    // capped at 100000 prepared rows, and the end marker after record 2 still ends the reading.
    const std::vector<Case> cases = {
        {"serial answer ends with a carriage return", "2\r", JournalReader::Outcome::EndMarker, 2,
         u"Журнал прочитан! Всего записей прочитано: 2"_s},
        {"UDP answer cut at its line feed", "2\nmore", JournalReader::Outcome::EndMarker, 2,
         u"Журнал прочитан! Всего записей прочитано: 2"_s},
        {"not a number", "two", JournalReader::Outcome::UsedNotNumber, 9,
         u"Oшибка чтения журнала!!!"_s},
        {"a negative count reads nothing", "-5", JournalReader::Outcome::Empty, 0, QString()},
        {"a huge count prepares a bounded grid", "2000000000", JournalReader::Outcome::EndMarker,
         100000, u"Журнал прочитан! Всего записей прочитано: 2"_s},
    };
    MakeJournal(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, because every reading resizes the grid.
        reader.grid().SetRows(JournalGrid::kInitialRows);
        usedAnswer = c.answer;
        ReadByTicks();
        EXPECT_EQ(reader.outcome(), c.outcome);
        EXPECT_EQ(reader.grid().rows(), c.rows);
        EXPECT_EQ(frame.status(), c.status);
    }
}

TEST_F(JournalReaderTest, NoSuccessForInitOrUsedLeavesTheGridClearedAndSaysWhy)
{
    struct Case {
        QByteArray command;
        QByteArray refusal;
        JournalReader::Outcome outcome;
        QString status;
    };
    const Case cases[] = {
        {"event init",
         {},
         JournalReader::Outcome::InitFailed,
         u"Журнал не прочитан: ДК не ответил на «event init»."_s},
        {"event init", "ERROR", JournalReader::Outcome::InitFailed,
         u"Журнал не прочитан: на «event init» ДК ответил «ERROR» без «SUCCESS:»."_s},
        {"event used",
         {},
         JournalReader::Outcome::UsedFailed,
         u"Журнал не прочитан: ДК не ответил на «event used»."_s},
        {"event used", "\xCE\xF8\xE8\xE1\xEA\xE0", JournalReader::Outcome::UsedFailed,
         u"Журнал не прочитан: на «event used» ДК ответил «Ошибка» без «SUCCESS:»."_s},
    };
    MakeJournal(3);
    // A first reading that succeeds fills 3 rows. Each failing start afterwards blanks those rows
    // but keeps their count, and sends no event get. Event used goes out only when it is the
    // command refused, since a failed init stops before it.
    ReadByTicks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        refused = {c.command};
        refusal = c.refusal;
        link.sent.clear();
        reader.ReadJournal();
        EXPECT_FALSE(reader.busy());
        EXPECT_EQ(reader.outcome(), c.outcome);
        EXPECT_EQ(frame.status(), c.status);
        EXPECT_EQ(reader.grid().rows(), 3);
        EXPECT_TRUE(reader.grid().record(0).isEmpty());
        EXPECT_EQ(link.count("event get"), 0);
        EXPECT_EQ(link.count("event used"), c.command == "event used" ? 1 : 0);
    }

    // When the link cannot open, nothing is sent at all.
    link.linkOpens = false;
    link.sent.clear();
    reader.ReadJournal();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::LinkFailed);
}

TEST_F(JournalReaderTest, ExportWritesEachRecordUnchangedWithCrLf)
{
    MakeJournal(3);
    journal[1] = "\xC0\xE2\xE0\xF0\xE8\xFF;\t\"x\""; // "Авария" and characters a file might quote
    StoreJournal();
    ReadByTicks();
    EXPECT_EQ(ExportedFile(), journal[0] + "\r\n" + journal[1] + "\r\n" + journal[2] + "\r\n");
    EXPECT_EQ(frame.status(), u"Журнал записан в %1!!!"_s.arg(
                                  QDir::toNativeSeparators(dir.filePath(u"jor.txt"_s))));

    // A "jor.txt" that cannot be written: the reason, never the success text.
    QDir(dir.path()).remove(u"jor.txt"_s);
    // A directory named jor.txt makes the file impossible to open for writing. The status then
    // starts with the failure text and goes on with the system's reason.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"jor.txt"_s));
    EXPECT_FALSE(reader.ExportJournal());
    const QString failure =
        u"Журнал не записан в %1: "_s.arg(QDir::toNativeSeparators(dir.filePath(u"jor.txt"_s)));
    EXPECT_TRUE(frame.status().startsWith(failure)) << frame.status().toStdString();
    EXPECT_GT(frame.status().size(), failure.size()); // the system's reason follows
}

TEST_F(JournalReaderTest, ExportGoesToTheProgramDirectoryOnlyWhenItIsTheUsersOwn)
{
    // Test mode points the documents location to a test profile, so the real user's folders stay
    // untouched.
    QStandardPaths::setTestModeEnabled(true); // the documents folder of a test profile
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString own = QFileInfo(dir.path()).absoluteFilePath();
    const struct {
        const char* what;
        QString programDirectory;
        QString chosen;
    } cases[] = {
        {"a portable copy in the user's own folder", dir.path(), own},
        {"a folder that does not exist", dir.filePath(u"missing"_s), documents},
        // Written by root too, and the file would outlive the package: never there.
        {"the installed program's folder", u"/usr/bin"_s, documents},
        {"a system folder through a link", u"/bin"_s, documents},
    };
    // The program's directory is chosen only when it exists and belongs to the user; in every
    // other case the documents folder is used.
    for (const auto& c : cases)
        EXPECT_EQ(JournalExportDirectory(c.programDirectory).toStdString(), c.chosen.toStdString())
            << c.what;
    EXPECT_TRUE(QFileInfo(documents).isDir());
}

TEST_F(JournalReaderTest, DumpReadsByPosition)
{
    MakeJournal(2);
    // The first number after the second, or a non-number, is refused before anything is sent.
    reader.Dump(u"5"_s, u"3"_s);
    EXPECT_EQ(frame.status(), u"Некорректные числа!!"_s);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(reader.busy());
    reader.Dump(u"x"_s, u"3"_s);
    EXPECT_EQ(frame.status(), u"Некорректные числа!!"_s);

    // One tick sends the 20 requests for positions 2 to 21, but the grid keeps only positions 2 to
    // 4. Position 4 lies past the two-record journal and shows as empty.
    reader.Dump(u"2"_s, u"4"_s);
    ASSERT_TRUE(reader.busy());
    reader.DumpTick();
    // A tick makes all its requests even past the last row.
    EXPECT_EQ(link.count("event get 2"), 1);
    EXPECT_EQ(link.count("event get 21"), 1);
    EXPECT_EQ(reader.grid().rows(), 3);
    EXPECT_EQ(reader.grid().number(0), u"2"_s);
    EXPECT_EQ(FromCp1251(reader.grid().record(0)), u"2 запись"_s);
    EXPECT_EQ(reader.grid().number(2), u"4"_s);
    EXPECT_TRUE(reader.grid().record(2).isEmpty()); // the end marker shows as nothing
    EXPECT_EQ(frame.status(), u"Журнал прочитан! Всего записей прочитано=19"_s);
    EXPECT_FALSE(reader.busy());
}

TEST_F(JournalReaderTest, AFailedDumpRequestSaysAtWhichPositionItStopped)
{
    MakeJournal(5);
    // The refusal at position 3 stops the dump in its first tick, so only position 2's record,
    // journal[1], is read and exported.
    refused = {"event get 3"};
    reader.Dump(u"2"_s, u"4"_s);
    reader.DumpTick();
    EXPECT_FALSE(reader.busy());
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::RequestFailed);
    EXPECT_EQ(frame.status(), u"Чтение остановлено на позиции 3: ДК не ответил на «event get 3». "
                              u"Всего записей прочитано: 1"_s);
    EXPECT_EQ(ExportedFile(), journal[1] + "\r\n");
}

TEST_F(JournalReaderTest, StopBetweenDumpTicksEndsTheDump)
{
    MakeJournal(2);
    // The first tick covers positions 1 to 20. Stop between ticks ends the dump at once, so
    // position 21 is never requested.
    reader.Dump(u"1"_s, u"100"_s);
    reader.DumpTick();
    ASSERT_TRUE(reader.busy());
    reader.Stop();
    EXPECT_FALSE(reader.busy());
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::Stopped);
    EXPECT_EQ(link.count("event get 21"), 0);
}

TEST_F(JournalReaderTest, EraseAsksThenErasesAndReadsAgain)
{
    MakeJournal(3);
    // answers are the replies to the confirmations, used in order. A no sends nothing, and the
    // question is recorded as title|text.
    frame.answers = {false};
    reader.EraseJournal();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(frame.questions, QStringList{u"Стирание|Стирание журнала!!! Продолжить?"_s});

    // A refused erase is retried kEraseAttempts times and ends with an error status, without
    // reading the journal again.
    refused = {"event erase"};
    frame.answers = {true};
    reader.EraseJournal();
    EXPECT_EQ(link.count("event erase"), JournalReader::kEraseAttempts);
    EXPECT_EQ(frame.status(), u"ОШИБКА!!"_s);
    EXPECT_EQ(link.count("event init"), 0);

    refused.clear();
    frame.answers = {true};
    frame.statusLines.clear();
    reader.EraseJournal();
    // A successful erase shows its status and then an empty line from the reading that follows,
    // which starts with a single event init.
    EXPECT_EQ(frame.statusLines.mid(0, 2), (QStringList{u"Очистка - ОК!"_s, QString()}));
    EXPECT_EQ(link.count("event init"), 1);
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::Empty);
    // The reading after it finds nothing: the line says what was erased, the bar is full.
    EXPECT_EQ(frame.status(), u"Очистка - ОК! Журнал событий ДК стёрт весь, записей в нём: 0"_s);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(JournalReaderTest, AStartDuringARunIsIgnored)
{
    MakeJournal(30);
    // The reading is already busy when these calls arrive, so both are ignored: one init, no dump
    // request for position 1, and all 30 records read.
    link.onSend = [this](const std::string& command) {
        if (command == "event get" && link.count("event get") == 3) {
            reader.ReadJournal();
            reader.Dump(u"1"_s, u"2"_s);
        }
    };
    ReadByTicks();
    EXPECT_EQ(link.count("event init"), 1);
    EXPECT_EQ(link.count("event get 1"), 0);
    EXPECT_EQ(reader.recordsRead(), 30);
}
