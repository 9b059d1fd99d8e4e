// lib
#include "cli/CliRunner.h"
#include "cli/JsonKeys.h"
#include "model/ProjectStore.h"
#include "support/SpecialFiles.h"
#include "support/TestProjects.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Std
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary folder; path() names a file inside it, and the read and write
// helpers move raw bytes in and out.
class CliTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& file) { return ReadFileBytes(file); }
    static void write(const QString& file, const QByteArray& bytes) { WriteFileBytes(file, bytes); }
    // The project file of the store's rings, written as they are.
    void write(const char* name, const ProjectStore& store)
    {
        // The store's project file bytes are copied into a QByteArray of the same size before
        // writing.
        const auto bytes = store.ProjectFileBytes();
        write(path(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<qsizetype>(bytes.size())));
    }
    QTemporaryDir dir;
};

} // namespace

// The file that new writes must equal, byte for byte, a new project whose current ring has been
// stored into the store.
TEST_F(CliTest, NewWritesTheFileOfANewProject)
{
    const auto result = RunCli({QStringLiteral("new"), path("n.virm")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    store->StoreCurrentRing();
    const auto expected = store->ProjectFileBytes();
    EXPECT_EQ(read(path("n.virm")), QByteArray(reinterpret_cast<const char*>(expected.data()),
                                               static_cast<qsizetype>(expected.size())));
}

TEST_F(CliTest, ResaveKeepsAStampedFileByteIdenticalAndCleansAnUnstampedOne)
{
    // A file written by new goes through resave unchanged.
    ASSERT_EQ(RunCli({QStringLiteral("new"), path("a.virm")}).exitCode, 0);
    ASSERT_EQ(RunCli({QStringLiteral("resave"), path("a.virm"), path("b.virm")}).exitCode, 0);
    EXPECT_EQ(read(path("a.virm")), read(path("b.virm")));

    // Two rings without a marker: the ring fields are cleared, both rings are written back.
    QByteArray raw(2 * static_cast<int>(layout::kRingImageSize), '\0');
    raw[static_cast<int>(layout::project::kRingCount)] = 4;
    write(path("raw.virm"), raw);
    ASSERT_EQ(RunCli({QStringLiteral("resave"), path("raw.virm"), path("clean.virm")}).exitCode, 0);
    const auto clean = read(path("clean.virm"));
    // The size stays two ring images, so both rings were written back.
    ASSERT_EQ(clean.size(), raw.size());
    // The ring count is cleared to 0 and the marker byte 0xBA is written.
    EXPECT_EQ(clean[static_cast<int>(layout::project::kRingCount)], 0);
    EXPECT_EQ(static_cast<std::uint8_t>(clean[static_cast<int>(layout::project::kLayoutMarker)]),
              0xBA);
}

TEST_F(CliTest, InfoDescribesTheFileAsStored)
{
    // One ring image plus 10 bytes: the 10 extra bytes do not form a second ring, so exactly one
    // ring is reported.
    QByteArray raw(static_cast<int>(layout::kRingImageSize) + 10, '\0');
    raw[static_cast<int>(layout::project::kDirectionCount)] = 5;
    raw[static_cast<int>(layout::kProjectBlockSize)] = 33; // program 1 stores 33 phases
    write(path("raw.virm"), raw);
    const auto result =
        RunCli({QStringLiteral("info"), path("raw.virm"), QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const auto rings =
        QJsonDocument::fromJson(result.out.toUtf8()).object()[QStringLiteral("rings")].toArray();
    ASSERT_EQ(rings.size(), 1);
    const auto ring = rings[0].toObject();
    EXPECT_EQ(ring[QStringLiteral("directions")].toInt(), 5);
    EXPECT_EQ(ring[QStringLiteral("extension_blocks")].toInt(), 0);
    // A ring of zeros fails the marker check and both CRC checks, and info still reports it
    // instead of refusing it.
    EXPECT_FALSE(ring[QStringLiteral("marker_ok")].toBool());
    EXPECT_FALSE(ring[QStringLiteral("project_crc_ok")].toBool());
    EXPECT_FALSE(ring[QStringLiteral("programs_crc_ok")].toBool());
    const auto counts = ring[QStringLiteral("phase_counts")].toArray();
    // phase_counts holds one entry per program, 32 in all; program 1's stored 33 is shown as it
    // is.
    ASSERT_EQ(counts.size(), 32);
    EXPECT_EQ(counts[0].toInt(), 33);
    const auto printed = Json::parse(result.out.toStdString());
    // The key lists are compared as ordered vectors, so the printed key order is part of the
    // check.
    EXPECT_EQ(JsonKeys(printed), std::vector<std::string>{"rings"});
    EXPECT_EQ(JsonKeys(printed["rings"][0]),
              (std::vector<std::string>{"directions", "extension_blocks", "marker_ok",
                                        "project_crc_ok", "programs_crc_ok", "phase_counts"}));

    // A file written by new passes both CRC checks in the text output.
    ASSERT_EQ(RunCli({QStringLiteral("new"), path("n.virm")}).exitCode, 0);
    const auto text = RunCli({QStringLiteral("info"), path("n.virm")});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains(QStringLiteral("rings: 1")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("project CRC ok, programs CRC ok")));
}

TEST_F(CliTest, ExitStatusNamesTheKindOfFailure)
{
    // 100 bytes, too short to hold a complete ring.
    write(path("short.virm"), QByteArray(100, 'x'));
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {"no command", {}, 2},
        {"unknown command", {QStringLiteral("frobnicate")}, 2},
        {"new without a file", {QStringLiteral("new")}, 2},
        {"resave with one file", {QStringLiteral("resave"), path("short.virm")}, 2},
        {"info with two files", {QStringLiteral("info"), path("a"), path("b")}, 2},
        {"missing input", {QStringLiteral("resave"), path("missing.virm"), path("o.virm")}, 1},
        {"no complete ring", {QStringLiteral("info"), path("short.virm")}, 1},
        {"unwritable output", {QStringLiteral("new"), path("no/such/dir/o.virm")}, 1},
        {"help", {QStringLiteral("--help")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Each failure of kind 1 prints exactly one stderr line that names the file by the last
        // part of its path.
        if (c.exitCode == 1) {
            EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
            // Example: for the missing input, args[1] ends in missing.virm, and that name must
            // appear in the message.
            EXPECT_TRUE(result.err.contains(c.args[1].section(QLatin1Char('/'), -1)));
        }
    }
    // No failed case leaves its output file behind.
    EXPECT_FALSE(QFile::exists(path("o.virm")));
}

TEST_F(CliTest, SavingThroughALinkOrIntoAFifoOrADeviceKeepsItWhatItIs)
{
    ASSERT_EQ(RunCli({QStringLiteral("new"), path("n.virm")}).exitCode, 0);
    const QByteArray project = read(path("n.virm"));

    // A link stays a link; the file it points to takes the project.
    write(path("target.virm"), "old");
    // link.virm points at target.virm, which holds the three bytes old before the resave.
    ASSERT_TRUE(QFile::link(path("target.virm"), path("link.virm")));
    ASSERT_EQ(RunCli({QStringLiteral("resave"), path("n.virm"), path("link.virm")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(path("link.virm")).isSymLink());
    EXPECT_EQ(read(path("target.virm")), project);

    // A FIFO gets the bytes, larger than its buffer, while it is read.
    FifoReader fifo(path("pipe"));
    ASSERT_TRUE(fifo.isOpen());
    QProcess writer;
    writer.start(QStringLiteral(CONFIGVIRM_CLI_PATH),
                 {QStringLiteral("resave"), path("n.virm"), path("pipe")});
    // The callback waits 1 ms for the writer and reports whether it has exited, so draining stops
    // once the writer is done.
    const QByteArray piped = fifo.Drain([&writer] {
        writer.waitForFinished(1);
        return writer.state() == QProcess::NotRunning;
    });
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_EQ(piped, project);
    // The pipe is still a FIFO afterwards, not replaced by a regular file.
    EXPECT_TRUE(IsFifo(path("pipe")));

    // A full device: the system's reason, and the device is still there.
    const QString full = MakeFullDevice(path("full"));
    // Where device nodes cannot be made, the rest of the test is skipped.
    if (full.isEmpty())
        GTEST_SKIP() << "this process may not make device nodes";
    const auto failed = RunCli({QStringLiteral("new"), full});
    EXPECT_EQ(failed.exitCode, 1);
    // The error must carry the system's text for ENOSPC.
    EXPECT_TRUE(failed.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << failed.err.toStdString();
    // The failed write leaves the device node in place.
    EXPECT_TRUE(IsCharacterDevice(full));
}

TEST_F(CliTest, ResaveToDevStdoutPrintsTheProject)
{
    // The standard output is a pipe here, which cannot be replaced by a file.
    ASSERT_EQ(RunCli({QStringLiteral("new"), path("n.virm")}).exitCode, 0);
    const auto out =
        RunCli({QStringLiteral("resave"), path("n.virm"), QStringLiteral("/dev/stdout")});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    // Stdout holds exactly the project bytes and nothing else.
    EXPECT_EQ(out.outBytes, read(path("n.virm")));
}

TEST_F(CliTest, CheckReportsTemplatesThatOpenConflictingDirections)
{
    ASSERT_EQ(RunCli({QStringLiteral("new"), path("ok.virm")}).exitCode, 0);
    // A project written by new passes check with exit 0 and prints nothing.
    const auto passing = RunCli({QStringLiteral("check"), path("ok.virm")});
    EXPECT_EQ(passing.exitCode, 0) << passing.out.toStdString();
    EXPECT_TRUE(passing.out.isEmpty());

    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    // Only ring 1, held in slot 0, is spoiled; the message counts rings from 1.
    MakeTemplatesConflict(store->slot(0).project);
    write("bad.virm", *store);
    const auto failing = RunCli({QStringLiteral("check"), path("bad.virm")});
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_EQ(failing.out,
              QStringLiteral(
                  "Ошибка проекта: матрица конфликтов не соответствует шаблонам фаз (кольцо 1)\n"));
    // check without a file is a usage error (2); a missing file is exit 1.
    EXPECT_EQ(RunCli({QStringLiteral("check")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("check"), path("missing.virm")}).exitCode, 1);
}

TEST_F(CliTest, CheckReportsATramDirectionWithoutItsOutputInAnyRingBeforeTheTemplates)
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    // The tram fault is put in ring 2, not the current ring, so the check has to look past ring 1.
    store->setRingCount(2);
    auto& ring2 = store->slot(1).project;
    DirectionRecord(ring2, 0)[layout::direction::kType] =
        5; // "трам-право" without its green output
    write("tram.virm", *store);
    const auto tram = RunCli({QStringLiteral("check"), path("tram.virm")});
    EXPECT_EQ(tram.exitCode, 3);
    EXPECT_EQ(tram.out,
              QStringLiteral("Ошибка проекта: некорректное задание ТРАМВАЙНЫХ направлений\n"));

    // Both checks fail: each prints its line, the tram check first.
    const ProjectBlock ring1 = store->slot(0).project;
    // Ring 1 was saved just before, so it can be put back once both faults have been seen.
    MakeTemplatesConflict(store->slot(0).project);
    write("both.virm", *store);
    const auto both = RunCli({QStringLiteral("check"), path("both.virm")});
    EXPECT_EQ(both.exitCode, 3);
    EXPECT_EQ(both.out,
              QStringLiteral("Ошибка проекта: некорректное задание ТРАМВАЙНЫХ направлений\n"
                             "Ошибка проекта: матрица конфликтов не соответствует шаблонам фаз "
                             "(кольцо 1)\n"));

    // Restoring ring 1 and giving ring 2's tram direction a green output clears both faults.
    store->slot(0).project = ring1;
    DirectionRecord(ring2, 0)[layout::direction::kGreen1] = 3;
    write("fixed.virm", *store);
    EXPECT_EQ(RunCli({QStringLiteral("check"), path("fixed.virm")}).exitCode, 0);
}

// A pipe without a writer would block the read for ever, a device never end: only regular files
// are read as projects, and the others are refused at once.
TEST_F(CliTest, AProjectThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // A FIFO with no writer and a folder: neither may be opened for reading as a project.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (const char* name : {"pipe", "folder"}) {
        for (const char* command : {"info", "resave"}) {
            SCOPED_TRACE(std::string(command) + " " + name);
            QStringList args{QLatin1String(command), path(name)};
            // resave also needs an output path, which must not be created when the input is
            // refused.
            if (command == std::string("resave"))
                args << path("out.virm");
            // A 10 s limit turns a blocked read into a failed test instead of a hang.
            const auto result = RunCli(args, {}, 10000);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(QStringLiteral("это не обычный файл")))
                << result.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(path("out.virm")));
}

// Output that does not reach its file must not pass for a result: every command that prints on
// the standard output fails on a full device with the system's reason.
TEST_F(CliTest, EveryCommandFailsWhenItsOutputCannotBeWritten)
{
    ASSERT_EQ(RunCli({QStringLiteral("new"), path("p.virm")}).exitCode, 0);
    const QString project = path("p.virm");
    // Each command that may print on stdout, including the help and version texts, is run three
    // ways: normally, into a full device, and into a pipe with no reader.
    const QStringList cases[] = {
        {QStringLiteral("export"), project},
        {QStringLiteral("info"), project},
        {QStringLiteral("info"), project, QStringLiteral("--json")},
        {QStringLiteral("takts"), project, QStringLiteral("--ring"), QStringLiteral("1"),
         QStringLiteral("--program"), QStringLiteral("1")},
        {QStringLiteral("schedule"), project, QStringLiteral("--ring"), QStringLiteral("1"),
         QStringLiteral("--date"), QStringLiteral("2024-03-01")},
        {QStringLiteral("check"), project},
        {QStringLiteral("diff"), project, project},
        {QStringLiteral("--help")},
        {QStringLiteral("--help-all")},
        {QStringLiteral("--version")},
        {QStringLiteral("info"), QStringLiteral("--help")},
    };
    for (const QStringList& args : cases) {
        const std::string what = args.join(QLatin1Char(' ')).toStdString();
        const auto written = RunCli(args);
        // Each command must first succeed with a normal stdout, so a later failure comes from the
        // output alone.
        ASSERT_EQ(written.exitCode, 0) << what << ": " << written.err.toStdString();
        if (written.outBytes.isEmpty())
            continue; // nothing to lose
        QProcess process;
        // /dev/full opens but fails each write with ENOSPC, whose system text is No space left on
        // device.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(CONFIGVIRM_CLI_PATH), args);
        ASSERT_TRUE(process.waitForFinished(60000)) << what;
        EXPECT_EQ(process.exitCode(), 1) << what;
        EXPECT_TRUE(process.readAllStandardError().contains("No space left on device")) << what;

        // A reader that has gone (| head -c 10) leaves a pipe without a reader: the tool is not
        // killed by the signal but reports the failed write.
        const auto readerGone = [] {
            // The default SIGPIPE action is restored in the child, so the tool survives a write to
            // a pipe with no reader only by handling the signal itself.
            std::signal(SIGPIPE, SIG_DFL);
            int ends[2];
            // If no pipe can be made, the child leaves at once with 99 through _exit, running no
            // exit handlers.
            if (pipe(ends) != 0)
                _exit(99);
            // The read end is closed before stdout is pointed at the write end, so every write
            // finds no reader.
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
        };
        const auto piped = RunCli(args, {}, 60000, readerGone);
        // RunCli turns death by a signal into -1, so exit code 1 shows the tool lived and reported
        // the failed write.
        EXPECT_EQ(piped.exitCode, 1) << what;
        EXPECT_TRUE(piped.err.contains(QStringLiteral("Broken pipe"))) << what;
    }
}

// Every ring that a load sends is checked, and no two rings may drive one output.
TEST_F(CliTest, CheckCoversEveryRingAndOutputsSharedByTwoRings)
{
    using namespace layout;
    // Makes direction d an ordinary type-0 direction whose first red output is the given group and
    // colour.
    const auto drive = [](ProjectBlock& block, int d, std::uint8_t group, std::uint8_t colour) {
        auto record = DirectionRecord(block, d);
        record[direction::kType] = 0;
        record[direction::kRed1] = group;
        record[direction::kRed1 + direction::kColour] = colour;
    };
    // Each ring r gets one direction driving group r+1 in red, so rings 1 to 4 start on groups 1
    // to 4 with no shared output.
    const auto project = [&](int rings) {
        auto store = std::make_unique<ProjectStore>();
        store->NewProject();
        store->setRingCount(rings);
        for (int r = 0; r < rings; ++r) {
            auto& block = store->slot(r).project;
            block[project::kDirectionCount] = 1;
            drive(block, 0, static_cast<std::uint8_t>(r + 1), kColourRed);
        }
        return store;
    };
    struct Case {
        const char* name;
        std::function<void(ProjectStore&)> spoil;
        int exitCode;
        QString out;
    };
    // Expected exit codes and stdout per case; an empty out means check printed nothing.
    const Case cases[] = {
        {"distinct outputs", [](ProjectStore&) {}, 0, QString()},
        {"templates of ring 3", [](ProjectStore& s) { MakeTemplatesConflict(s.slot(2).project); },
         3,
         QStringLiteral(
             "Ошибка проекта: матрица конфликтов не соответствует шаблонам фаз (кольцо 3)\n")},
        {"rings 2 and 4 on one output",
         [&](ProjectStore& s) {
             // Ring 4 gets a second direction on group 2 red, the output ring 2 already drives;
             // the message counts rings and directions from 1.
             auto& ring4 = s.slot(3).project;
             ring4[project::kDirectionCount] = 2;
             drive(ring4, 1, 2, kColourRed);
         },
         3,
         QStringLiteral("Ошибка проекта: кольца 2 и 4 управляют одним выходом: группа 2, "
                        "красный (кольцо 2, направление 1; кольцо 4, направление 2)\n")},
        {"the same group in another colour",
         [&](ProjectStore& s) { drive(s.slot(3).project, 0, 2, kColourGreen); }, 0, QString()},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh four-ring project, so one case's change never carries into
        // the next.
        auto store = project(4);
        c.spoil(*store);
        write("rings.virm", *store);
        const auto result = RunCli({QStringLiteral("check"), path("rings.virm")});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.out.toStdString();
        EXPECT_EQ(result.out, c.out) << c.name;
    }
}
