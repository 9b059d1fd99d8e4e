// lib
#include "cli/CliRunner.h"
#include "model/ProjectFile.h"
#include "support/EmulatorProcess.h"
#include "support/TestProjects.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>

// Std
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

// What a row of the summary is expected to say: its result and a piece of its detail.
struct Expected {
    // Compared for equality with the third cell of a row, so it must be the whole result word such
    // as "ok", "failed", "differs" or "refused".
    const char* result;
    // Only needs to be contained in the fifth cell, so a stable piece of a longer detail is
    // enough.
    QString detail;
};

// A fleet of five controllers on loopback: two sound ones holding the project of record, one
// that drops a tenth of its answers (an older firmware with one ring, holding the project of
// record), one holding another project, and one that is dead.
class FleetCliTest : public ::testing::Test {
protected:
    // Each emulator is started with its flash already loaded, and the dead controller gets a port
    // that no emulator listens on; every test then starts from an inventory that gives all five
    // the project of record.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The two files differ only in their direction count, 2 against 3, which is the difference
        // the compare test expects as "2 -> 3".
        record = SaveProject("record.virm", 2);
        const QString other = SaveProject("other.virm", 3);
        for (const char* name : {"north", "south"})
            controllers[name] = Loaded(name, record);
        // "--rings 1" goes to both the loader and the running emulator, so the flash is written
        // and then read under the same one-ring firmware; the drop rate and its fixed seed go to
        // the running emulator alone.
        controllers["lossy"] =
            Loaded("lossy", record, {QStringLiteral("--rings"), QStringLiteral("1")},
                   {QStringLiteral("--drop"), QStringLiteral("0.1"), QStringLiteral("--seed"),
                    QStringLiteral("4")});
        controllers["other"] = Loaded("other", other);
        // The port was bound once and released, so the dead controller's link points at a port
        // where nothing answers.
        deadPort = FreePort();
        WriteInventory({});
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // The bytes a load of the project file sends, which a read-back gives back: each ring in
    // the controller's frame.
    QByteArray LoadedBytes(const QString& project) const
    {
        // A fresh store is given the file and turned back into the bytes a load writes, which is
        // what a later download must reproduce byte for byte.
        auto store = std::make_unique<ProjectStore>();
        store->NewProject();
        QString error;
        EXPECT_TRUE(OpenProjectFile(*store, project, &error)) << error.toStdString();
        const auto bytes = ProjectBytesAsSaved(*store, true);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }

    // A one-ring project with `directions` directions (the two projects differ in it).
    QString SaveProject(const char* name, int directions)
    {
        auto store = std::make_unique<ProjectStore>();
        MakeRings(*store, 1, directions);
        store->StoreCurrentRing();
        QString error;
        const QString path = Path(QString::fromLatin1(name));
        EXPECT_TRUE(SaveProjectFile(*store, path, &error)) << error.toStdString();
        return path;
    }

    // An emulator whose flash already holds project: it is loaded by a sound emulator on the
    // same flash file first, so that the lossy one needs no slow load in every test.
    std::unique_ptr<EmulatorProcess> Loaded(const char* name, const QString& project,
                                            const QStringList& firmware = {},
                                            const QStringList& faults = {})
    {
        // One flash file per controller name in the temporary folder, shared by the loader and the
        // emulator that replaces it.
        const QStringList flash{QStringLiteral("--flash"),
                                Path(QString::fromLatin1(name) + QStringLiteral(".flash"))};
        {
            // The braces end the loader's lifetime before the second emulator is started on the
            // same flash file.
            EmulatorProcess loader(flash + firmware);
            // "--local-port 0" leaves the choice of the local UDP port to the system.
            const auto load =
                RunCli({QStringLiteral("upload"), project, QStringLiteral("--yes"),
                        QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(loader.port()),
                        QStringLiteral("--local-port"), QStringLiteral("0")});
            EXPECT_EQ(load.exitCode, 0) << load.err.toStdString();
        }
        // The returned emulator gets the same flash and firmware arguments as the loader, plus any
        // faults.
        return std::make_unique<EmulatorProcess>(flash + firmware + faults);
    }

    // Binding to port 0 makes the system pick a free port; the socket closes on return, so the
    // port is free again for whoever uses it next.
    static quint16 FreePort()
    {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        return socket.localPort();
    }

    QString LinkOf(const std::string& name) const
    {
        // "dead" has no entry in the map; any other name missing from it would make at() throw.
        const quint16 port = name == "dead" ? deadPort : controllers.at(name)->port();
        return QStringLiteral("udp:127.0.0.1:%1").arg(port);
    }

    // The inventory of the five, each with the project of record unless projects says otherwise.
    void WriteInventory(const std::map<std::string, QString>& projects)
    {
        // Only north and south are tagged "corridor", so "--only corridor" selects exactly those
        // two.
        QString text = QStringLiteral("name,link,project,tags\n");
        // This fixed order is the row order the table and the JSON are checked against.
        for (const std::string name : {"north", "south", "lossy", "other", "dead"}) {
            const auto project = projects.find(name);
            text += QStringLiteral("%1,%2,%3,%4\n")
                        .arg(QString::fromStdString(name), LinkOf(name),
                             project == projects.end() ? QStringLiteral("record.virm")
                                                       : project->second,
                             name == "north" || name == "south" ? QStringLiteral("corridor")
                                                                : QString());
        }
        WriteFileBytes(Path(QStringLiteral("fleet.csv")), text.toUtf8());
    }

    CliResult Fleet(const QStringList& command) const
    {
        // Every fleet command is run as "fleet <inventory> ..." against the inventory in the
        // temporary folder.
        return RunCli(QStringList{QStringLiteral("fleet"), Path(QStringLiteral("fleet.csv"))}
                      + command);
    }

    // Checks every row of the table: the controllers in the inventory's order, each with its
    // link, the result and the detail expected.
    void ExpectTable(const CliResult& result, const std::map<std::string, Expected>& expected)
    {
        // SkipEmptyParts drops the empty piece after the final newline; the first remaining line
        // is the header.
        QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << result.err.toStdString();
        EXPECT_TRUE(lines.takeFirst().startsWith(QStringLiteral("name")));
        // The number of rows must equal the number of expected entries, so an "--only" filter has
        // to match the map handed in.
        ASSERT_EQ(lines.size(), qsizetype(expected.size())) << result.out.toStdString();
        std::size_t row = 0;
        // Rows are matched by position: the loop walks the inventory order and skips names the
        // caller does not expect, so the rows of a filtered run line up with the names left.
        for (const std::string name : {"north", "south", "lossy", "other", "dead"}) {
            const auto want = expected.find(name);
            if (want == expected.end())
                continue;
            const QStringList cells = lines[qsizetype(row++)].trimmed().split(
                QRegularExpression(QStringLiteral(" {2,}")));
            ASSERT_GE(cells.size(), 4) << result.out.toStdString();
            EXPECT_EQ(cells[0].toStdString(), name);
            EXPECT_EQ(cells[1], LinkOf(name));
            EXPECT_EQ(cells[2].toStdString(), want->second.result) << name;
            // The fourth cell is the row's duration, checked only for its " s" suffix since its
            // number varies from run to run.
            EXPECT_TRUE(cells[3].endsWith(QStringLiteral(" s"))) << cells[3].toStdString();
            // value(4) returns an empty string when a row has no fifth cell, instead of indexing
            // past the end.
            EXPECT_TRUE(cells.value(4).contains(want->second.detail))
                << name << ": " << cells.value(4).toStdString();
        }
    }

    QTemporaryDir dir;
    QString record;
    std::map<std::string, std::unique_ptr<EmulatorProcess>> controllers;
    quint16 deadPort = 0;
};

// The detail that compare, upload and download give for the dead controller.
const QString kNoAnswer = QStringLiteral("ДК не отвечает!");

TEST_F(FleetCliTest, PingTellsEachControllersVersionAndState)
{
    const auto result = Fleet({QStringLiteral("ping")});
    // The exit code is 6 here because at least one row does not succeed; the filtered runs further
    // down, where every row is ok, end in 0.
    EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
    const Expected sound{"ok", QStringLiteral("version 1.1.0, state \"Программа\"")};
    ExpectTable(result,
                {{"north", sound},
                 {"south", sound},
                 {"lossy", {"ok", QStringLiteral("version below 1.1.0, state \"Программа\"")}},
                 {"other", sound},
                 {"dead", {"failed", QStringLiteral("no answer to \"get state 1\"")}}});
}

TEST_F(FleetCliTest, CompareFindsTheControllerWithAnotherProject)
{
    const auto result = Fleet({QStringLiteral("compare")});
    EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
    const Expected same{"ok", QStringLiteral("the controller holds the project (by the seals)")};
    // Lossy agrees by the seals in spite of its dropped answers.
    ExpectTable(result, {{"north", same},
                         {"south", same},
                         {"lossy", same},
                         {"other",
                          {"differs", QStringLiteral("2 difference(s), the first: кольцо 1, "
                                                     "количество направлений: 2 -> 3")}},
                         {"dead", {"failed", kNoAnswer}}});

    // --only picks by tag and by name; the JSON has the differences themselves.
    const auto only = Fleet({QStringLiteral("compare"), QStringLiteral("--only"),
                             QStringLiteral("corridor,other"), QStringLiteral("--json")});
    EXPECT_EQ(only.exitCode, 6);
    // The tag and the name together select north, south and other, in inventory order, so other is
    // rows[2].
    const QJsonArray rows = QJsonDocument::fromJson(only.outBytes).array();
    ASSERT_EQ(rows.size(), 3) << only.out.toStdString();
    EXPECT_EQ(rows[0][QStringLiteral("name")].toString(), QStringLiteral("north"));
    EXPECT_EQ(rows[0][QStringLiteral("result")].toString(), QStringLiteral("ok"));
    EXPECT_TRUE(rows[0][QStringLiteral("differences")].toArray().isEmpty());
    // "checked" says how the verdict was reached: "seals" where the seals agree, "read back"
    // where, as for other, a whole read-back was needed.
    EXPECT_EQ(rows[0][QStringLiteral("checked")].toString(), QStringLiteral("seals"));
    const QJsonObject other = rows[2].toObject();
    EXPECT_EQ(other[QStringLiteral("result")].toString(), QStringLiteral("differs"));
    const QJsonArray differences = other[QStringLiteral("differences")].toArray();
    ASSERT_EQ(differences.size(), 2);
    // "a" holds the value of the project of record and "b" the controller's value.
    EXPECT_EQ(differences[0][QStringLiteral("a")].toInt(), 2) << "the project of record";
    EXPECT_EQ(differences[0][QStringLiteral("b")].toInt(), 3) << "the controller";

    EXPECT_EQ(other[QStringLiteral("checked")].toString(), QStringLiteral("read back"));

    // "--jobs 1" runs the controllers one at a time, and "--full" asks for the read-back even
    // though the seals agree.
    const auto full =
        Fleet({QStringLiteral("compare"), QStringLiteral("--only"), QStringLiteral("corridor"),
               QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--full")});
    EXPECT_EQ(full.exitCode, 0) << full.out.toStdString();
    const Expected readBack{"ok", QStringLiteral("the controller holds the project (read back)")};
    ExpectTable(full, {{"north", readBack}, {"south", readBack}});
}

TEST_F(FleetCliTest, UploadLoadsEveryProjectOfRecordByteForByteAndRefusesARefusedOne)
{
    // South's project of record is one that the load checks refuse.
    auto refused = std::make_unique<ProjectStore>();
    // MakeTemplatesConflict breaks the project so that the load checks refuse it with the
    // conflict-matrix message expected below.
    MakeRings(*refused, 1, 2);
    MakeTemplatesConflict(refused->current().project);
    refused->StoreCurrentRing();
    QString error;
    ASSERT_TRUE(SaveProjectFile(*refused, Path(QStringLiteral("refused.virm")), &error));
    // The other controller gets a project of its own, of four directions.
    SaveProject("four.virm", 4);
    // North and lossy keep record.virm; south is pointed at the refused file and other at the
    // four-direction one.
    WriteInventory(
        {{"south", QStringLiteral("refused.virm")}, {"other", QStringLiteral("four.virm")}});

    const auto result = Fleet({QStringLiteral("upload"), QStringLiteral("--yes")});
    EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
    const Expected loaded{"ok", QStringLiteral("loaded, read back and compared")};
    ExpectTable(
        result,
        {{"north", loaded},
         {"south", {"refused", QStringLiteral("матрица конфликтов не соответствует шаблонам фаз")}},
         {"lossy", loaded},
         {"other", loaded},
         {"dead", {"failed", kNoAnswer}}});

    // Each controller read back holds exactly the bytes of its project; south kept its own.
    const auto back =
        Fleet({QStringLiteral("download"), QStringLiteral("--out"), Path(QStringLiteral("back"))});
    EXPECT_EQ(back.exitCode, 6) << back.err.toStdString();
    const std::map<std::string, QString> expected{{"north", QStringLiteral("record.virm")},
                                                  {"south", QStringLiteral("record.virm")},
                                                  {"lossy", QStringLiteral("record.virm")},
                                                  {"other", QStringLiteral("four.virm")}};
    for (const auto& [name, project] : expected)
        EXPECT_EQ(
            ReadFileBytes(Path(QStringLiteral("back/%1.virm").arg(QString::fromStdString(name)))),
            LoadedBytes(Path(project)))
            << name << '\n'
            << back.out.toStdString();
    // A failed row writes no file.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("back/dead.virm"))));
}

TEST_F(FleetCliTest, DownloadWritesOneFilePerController)
{
    // The output folder is two levels deep and does not exist yet; the rows expect their files to
    // be written there.
    const auto result = Fleet({QStringLiteral("download"), QStringLiteral("--only"),
                               QStringLiteral("corridor,other,dead"), QStringLiteral("--out"),
                               Path(QStringLiteral("made/here"))});
    EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
    // The details name files by absolute path, so the folder is made absolute before the expected
    // strings are built.
    const QString folder = QDir(Path(QStringLiteral("made/here"))).absolutePath();
    ExpectTable(result,
                {{"north", {"ok", QStringLiteral("1 ring(s) in %1/north.virm").arg(folder)}},
                 {"south", {"ok", QStringLiteral("1 ring(s) in %1/south.virm").arg(folder)}},
                 {"other", {"ok", QStringLiteral("1 ring(s) in %1/other.virm").arg(folder)}},
                 {"dead", {"failed", kNoAnswer}}});
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/north.virm")), LoadedBytes(record));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/other.virm")),
              LoadedBytes(Path(QStringLiteral("other.virm"))));
    // Three files for four rows: the dead controller's row fails and writes nothing.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

// A FIFO or a folder where a controller's file belongs fails that row alone, at once.
TEST_F(FleetCliTest, AnOutputThatIsNoFileFailsItsRowOnly)
{
    const QString folder = QDir(Path(QStringLiteral("out"))).absolutePath();
    // A folder takes the name south's download file needs, and FIFOs take north's download and
    // journal files.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/south.virm")));
    for (const char* fifo : {"/north.virm", "/north.txt"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QLatin1String(fifo)).constData(), 0600), 0);
    const QString notAFile = QStringLiteral("not a regular file");
    const auto download =
        Fleet({QStringLiteral("download"), QStringLiteral("--only"),
               QStringLiteral("corridor,other"), QStringLiteral("--out"), folder});
    EXPECT_EQ(download.exitCode, 6) << download.err.toStdString();
    ExpectTable(download,
                {{"north", {"failed", notAFile}},
                 {"south", {"failed", notAFile}},
                 {"other", {"ok", QStringLiteral("1 ring(s) in %1/other.virm").arg(folder)}}});

    // North's journal file is a FIFO, but south's journal file is free, so only north's row fails.
    const auto journal = Fleet({QStringLiteral("journal"), QStringLiteral("--only"),
                                QStringLiteral("corridor"), QStringLiteral("--out"), folder});
    EXPECT_EQ(journal.exitCode, 6) << journal.err.toStdString();
    ExpectTable(journal, {{"north", {"failed", notAFile}},
                          {"south", {"ok", QStringLiteral("record(s) in")}}});
}

TEST_F(FleetCliTest, ClockIsReadAndSetOnEveryController)
{
    const auto set = Fleet(
        {QStringLiteral("clock"), QStringLiteral("--set"), QStringLiteral("01.03.2024-08:00:00")});
    EXPECT_EQ(set.exitCode, 6) << set.err.toStdString();
    const Expected done{"ok", QStringLiteral("set to 01.03.2024-08:00:00")};
    // The dead controller's row in a clock set carries this detail.
    const Expected failed{"failed", QStringLiteral("Время НЕ установлено")};
    ExpectTable(
        set,
        {{"north", done}, {"south", done}, {"lossy", done}, {"other", done}, {"dead", failed}});

    const auto read = Fleet({QStringLiteral("clock"), QStringLiteral("--json")});
    EXPECT_EQ(read.exitCode, 6);
    const QJsonArray rows = QJsonDocument::fromJson(read.outBytes).array();
    ASSERT_EQ(rows.size(), 5) << read.out.toStdString();
    // The first four rows are the live controllers; only the date and minute are checked, since
    // the seconds move on after the set.
    for (int i = 0; i < 4; ++i) {
        const QJsonObject row = rows[i].toObject();
        EXPECT_EQ(row[QStringLiteral("result")].toString(), QStringLiteral("ok"))
            << row[QStringLiteral("name")].toString().toStdString();
        EXPECT_TRUE(
            row[QStringLiteral("time")].toString().startsWith(QStringLiteral("01.03.2024-08:00")))
            << row[QStringLiteral("time")].toString().toStdString();
    }
    EXPECT_EQ(rows[4][QStringLiteral("result")].toString(), QStringLiteral("failed"));
    // A clock read from the dead controller fails with a different detail than a set does.
    EXPECT_EQ(rows[4][QStringLiteral("detail")].toString(),
              QStringLiteral("no answer with \"SUCCESS:\""));

    // "now" sets the current local time; limited to north, the run succeeds and prints today's
    // date.
    const auto now = Fleet({QStringLiteral("clock"), QStringLiteral("--set"), QStringLiteral("now"),
                            QStringLiteral("--only"), QStringLiteral("north")});
    EXPECT_EQ(now.exitCode, 0) << now.out.toStdString();
    EXPECT_TRUE(now.out.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST_F(FleetCliTest, JournalWritesEachControllersRecordsUnderItsName)
{
    const auto result = Fleet({QStringLiteral("journal"), QStringLiteral("--out"),
                               Path(QStringLiteral("journals")), QStringLiteral("--json")});
    EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(result.outBytes).array();
    ASSERT_EQ(rows.size(), 5) << result.out.toStdString();
    for (int i = 0; i < 4; ++i) {
        const QJsonObject row = rows[i].toObject();
        const QString name = row[QStringLiteral("name")].toString();
        // The lossy line loses the answer of an "event get": the record it carried may be gone,
        // so the file keeps what was read and the row does not succeed.
        const bool lossy = name == QStringLiteral("lossy");
        EXPECT_EQ(row[QStringLiteral("result")].toString(),
                  lossy ? QStringLiteral("failed") : QStringLiteral("ok"))
            << name.toStdString();
        EXPECT_EQ(row[QStringLiteral("detail")].toString().contains(
                      QStringLiteral("record(s) may be missing")),
                  lossy)
            << row[QStringLiteral("detail")].toString().toStdString();
        // maybeMissing counts the records that may have been lost; it is positive only on the
        // lossy line.
        EXPECT_EQ(row[QStringLiteral("maybeMissing")].toInt() > 0, lossy) << name.toStdString();
        const QString file = row[QStringLiteral("file")].toString();
        EXPECT_EQ(
            file,
            QDir(Path(QStringLiteral("journals"))).absoluteFilePath(name + QStringLiteral(".txt")));
        const QByteArray bytes = ReadFileBytes(file);
        // Each record is written with a CRLF ending, so the CRLF count equals the "records" count
        // of the row.
        EXPECT_EQ(bytes.count("\r\n"), row[QStringLiteral("records")].toInt())
            << name.toStdString();
        EXPECT_GT(row[QStringLiteral("records")].toInt(), 0);
    }
    EXPECT_EQ(rows[4][QStringLiteral("result")].toString(), QStringLiteral("failed"));
    // The dead controller fails at "event init", so it never gets a journal file.
    EXPECT_TRUE(
        rows[4][QStringLiteral("detail")].toString().contains(QStringLiteral("event init")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("journals/dead.txt"))));
}

TEST_F(FleetCliTest, OneFixedLocalPortServesTheControllersOneAfterTheOther)
{
    // One port picked once and given to every link, rather than 0; success of all three rows shows
    // the controllers are served through it one after the other.
    const QString port = QString::number(FreePort());
    const auto result =
        Fleet({QStringLiteral("ping"), QStringLiteral("--only"), QStringLiteral("corridor,other"),
               QStringLiteral("--local-port"), port});
    // All three selected controllers answer, so the run ends in 0.
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    const Expected sound{"ok", QStringLiteral("version 1.1.0")};
    ExpectTable(result, {{"north", sound}, {"south", sound}, {"other", sound}});
}

} // namespace
