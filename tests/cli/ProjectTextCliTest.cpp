// configvirm-cli export, import and diff as a user runs them.

// lib
#include "cli/CliRunner.h"

// Qt
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Std
#include <random>

namespace {

// Each test gets its own temporary directory holding new.virm, a project written by the CLI's
// "new" command; tests read it as a base, change a byte in a copy of it, or diff against it.
class ProjectTextCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first because every path() below resolves inside this directory, and a missing
        // directory would make every later step fail for an unrelated reason.
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(RunCli({QStringLiteral("new"), path("new.virm")}).exitCode, 0);
    }
    // Latin-1 conversion is enough because the names passed are plain ASCII literals.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& file) { return ReadFileBytes(file); }
    static void write(const QString& file, const QByteArray& bytes) { WriteFileBytes(file, bytes); }
    QTemporaryDir dir;
};

// Byte size of one ring in a project file as these tests use it: three of them export as three
// rings, and a one-ring import writes exactly this many bytes.
constexpr qsizetype kRing = 117416;

} // namespace

// Fixed seed 11 makes the random file identical on every run, so a failure reproduces with the
// same bytes.
TEST_F(ProjectTextCliTest, ExportThenImportGivesTheSameFile)
{
    std::mt19937 random(11);
    QByteArray file(3 * kRing, '\0');
    for (auto& byte : file)
        byte = static_cast<char>(random());
    // The file on disk is three rings plus 100 extra bytes; the import below must give back only
    // the three rings, so export leaves the partial tail out.
    write(path("a.virm"), file + QByteArray(100, 'x')); // a trailing partial ring is not a ring

    // Both the sparse default and the --full form must survive the round trip.
    for (const QStringList& form : {QStringList{}, QStringList{QStringLiteral("--full")}}) {
        SCOPED_TRACE(form.join(u' ').toStdString());
        // Export to stdout first; its text is parsed to check the format tag and that the 100-byte
        // tail added no fourth ring.
        const auto exported = RunCli(QStringList{QStringLiteral("export"), path("a.virm")} + form);
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        const auto document = QJsonDocument::fromJson(exported.out.toUtf8()).object();
        EXPECT_EQ(document[QStringLiteral("format")].toString(),
                  QStringLiteral("configvirm-project"));
        EXPECT_EQ(document[QStringLiteral("rings")].toArray().size(), 3);

        // The same export with --out must write to the file byte for byte what stdout printed.
        ASSERT_EQ(RunCli(QStringList{QStringLiteral("export"), path("a.virm"),
                                     QStringLiteral("--out"), path("a.json")}
                         + form)
                      .exitCode,
                  0);
        EXPECT_EQ(read(path("a.json")), exported.out.toUtf8());
        const auto imported = RunCli(
            {QStringLiteral("import"), path("a.json"), QStringLiteral("--out"), path("b.virm")});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        // Compared with the bytes without the tail: every ring byte, random as it is, must come
        // back through text and import.
        EXPECT_TRUE(read(path("b.virm")) == file);
    }
}

// By default only what differs from the file "new" writes; --full names every field.
TEST_F(ProjectTextCliTest, ExportWritesWhatDiffersFromANewProjectUnlessAskedForAll)
{
    // A file just made by "new" differs from it in nothing, so its ring exports as an empty object
    // and the whole text is exactly these seven lines.
    const auto sparse = RunCli({QStringLiteral("export"), path("new.virm")});
    ASSERT_EQ(sparse.exitCode, 0) << sparse.err.toStdString();
    EXPECT_EQ(sparse.out, QStringLiteral("{\n"
                                         "  \"format\": \"configvirm-project\",\n"
                                         "  \"version\": 1,\n"
                                         "  \"rings\": [\n"
                                         "    {}\n"
                                         "  ]\n"
                                         "}\n"));

    QByteArray changed = read(path("new.virm"));
    changed[3] = 5; // number of directions; the project CRC now disagrees and is written
    write(path("changed.virm"), changed);
    const auto one = RunCli({QStringLiteral("export"), path("changed.virm")});
    const auto ring = QJsonDocument::fromJson(one.out.toUtf8())
                          .object()[QStringLiteral("rings")]
                          .toArray()[0]
                          .toObject()[QStringLiteral("project")]
                          .toObject();
    // Only the changed field and the CRC that now disagrees appear under project;
    // QJsonObject::keys() returns keys sorted, so this checks the set of keys, not their printed
    // order.
    EXPECT_EQ(ring.keys(), (QStringList{QStringLiteral("crc"), QStringLiteral("direction_count")}));
    EXPECT_EQ(ring[QStringLiteral("direction_count")].toInt(), 5);

    // --full spells out every field even for an unchanged file, e.g. all 32 entries of directions
    // and direction_count 2 as "new" writes it.
    const auto full =
        RunCli({QStringLiteral("export"), path("new.virm"), QStringLiteral("--full")});
    ASSERT_EQ(full.exitCode, 0) << full.err.toStdString();
    const auto project = QJsonDocument::fromJson(full.out.toUtf8())
                             .object()[QStringLiteral("rings")]
                             .toArray()[0]
                             .toObject()[QStringLiteral("project")]
                             .toObject();
    EXPECT_EQ(project[QStringLiteral("directions")].toArray().size(), 32);
    EXPECT_EQ(project[QStringLiteral("direction_count")].toInt(), 2);
}

// Exports compare as the files they were made from, and a text with a file as well.
TEST_F(ProjectTextCliTest, DiffComparesTextsAsTheFilesTheyStandFor)
{
    QByteArray changed = read(path("new.virm"));
    changed[3] = 5;
    write(path("changed.virm"), changed);
    // Each file gets an export beside it, new.json and changed.json, made by the same CLI.
    for (const char* name : {"new", "changed"}) {
        const QString virm = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".virm"));
        const QString json = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".json"));
        ASSERT_EQ(RunCli({QStringLiteral("export"), virm, QStringLiteral("--out"), json}).exitCode,
                  0);
    }
    // Exit code 3 means the inputs differ; the output of the diff of the two files is the
    // reference the text diffs must equal.
    const auto files = RunCli({QStringLiteral("diff"), path("new.virm"), path("changed.virm")});
    ASSERT_EQ(files.exitCode, 3) << files.err.toStdString();
    // Two texts, and below a file against a text, must print exactly the same differences as the
    // two files they stand for.
    const auto texts = RunCli({QStringLiteral("diff"), path("new.json"), path("changed.json")});
    EXPECT_EQ(texts.exitCode, 3) << texts.err.toStdString();
    EXPECT_EQ(texts.out, files.out);
    const auto mixed = RunCli({QStringLiteral("diff"), path("new.virm"), path("changed.json")});
    EXPECT_EQ(mixed.exitCode, 3) << mixed.err.toStdString();
    EXPECT_EQ(mixed.out, files.out);
    // A text against the file it came from compares equal and exits 0, with the text given first.
    EXPECT_EQ(RunCli({QStringLiteral("diff"), path("new.json"), path("new.virm")}).exitCode, 0);

    // A direction count of 300 is refused when the text is read, so diff exits 1 and names the
    // JSON pointer of the field on stderr.
    write(path("bad.json"), R"({"format": "configvirm-project", "version": 1,
        "rings": [{"project": {"direction_count": 300}}]})");
    const auto bad = RunCli({QStringLiteral("diff"), path("new.virm"), path("bad.json")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("/rings/0/project/direction_count")))
        << bad.err.toStdString();
}

TEST_F(ProjectTextCliTest, BadJsonNamesTheFieldAndWritesNothing)
{
    // A yellow intergreen of 300 is beyond 0..255; the expected message carries both the pointer
    // and the range.
    write(path("bad.json"), R"({"format": "configvirm-project", "version": 1,
        "rings": [{"project": {"intergreen": {"yellow": 300}}}]})");
    const auto result = RunCli(
        {QStringLiteral("import"), path("bad.json"), QStringLiteral("--out"), path("out.virm")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("/rings/0/project/intergreen/yellow: значение вне диапазона 0..255")))
        << result.err.toStdString();
    // A refused text leaves no output file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(path("out.virm")));

    // Without --out import has nowhere to write, a usage error with exit 2 rather than the 1 of a
    // bad text.
    EXPECT_EQ(RunCli({QStringLiteral("import"), path("bad.json")}).exitCode, 2); // no --out
}

TEST_F(ProjectTextCliTest, ImportNamesAKeptCrcThatDoesNotMatchItsBlock)
{
    // A text that keeps programs_crc fixes that CRC instead of letting import compute it; 5678 is
    // 0x162E, the value the warning quotes.
    write(path("stale.json"), R"({"format": "configvirm-project", "version": 1,
        "rings": [{"programs_crc": 5678}]})");
    const auto stale = RunCli(
        {QStringLiteral("import"), path("stale.json"), QStringLiteral("--out"), path("s.virm")});
    // The mismatch is only a warning: import still exits 0 and writes the file.
    EXPECT_EQ(stale.exitCode, 0);
    EXPECT_TRUE(stale.err.contains(
        QStringLiteral("кольцо 1, блок программ (/rings/0/programs_crc): записано 0x0000162E")))
        << stale.err.toStdString();
    EXPECT_TRUE(stale.err.contains(QStringLiteral("leave it out of the text")));
    EXPECT_FALSE(stale.err.contains(QStringLiteral("блок проекта"))); // computed, so it matches
    // One ring in the text gives one ring's worth of bytes.
    EXPECT_EQ(read(path("s.virm")).size(), kRing);

    // With no CRC in the text, both CRCs are computed, so nothing is reported on stderr.
    write(path("plain.json"), R"({"format": "configvirm-project", "version": 1, "rings": [{}]})");
    const auto plain = RunCli(
        {QStringLiteral("import"), path("plain.json"), QStringLiteral("--out"), path("p.virm")});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.err.isEmpty()) << plain.err.toStdString();
}

TEST_F(ProjectTextCliTest, ImportOntoABaseKeepsWhatTheTextLeavesOut)
{
    write(path("desc.json"), R"({"format": "configvirm-project", "version": 1,
        "rings": [{"project": {"description": "Мира"}}]})");
    // --base supplies every field the text leaves out, here all of new.virm except the
    // description.
    ASSERT_EQ(RunCli({QStringLiteral("import"), path("desc.json"), QStringLiteral("--out"),
                      path("d.virm"), QStringLiteral("--base"), path("new.virm")})
                  .exitCode,
              0);
    const auto diff = RunCli({QStringLiteral("diff"), path("new.virm"), path("d.virm")});
    EXPECT_EQ(diff.exitCode, 3);
    const auto lines = diff.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly two differences: the description and the project CRC; nothing else from the base
    // changed.
    ASSERT_EQ(lines.size(), 2) << diff.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("кольцо 1, описание проекта:  -> Мира"));
    // The CRC left out of the text is computed anew for the changed block.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("кольцо 1, контрольная сумма проекта: ")));
    // info confirms that the recomputed project CRC matches the changed block.
    const auto info = RunCli({QStringLiteral("info"), path("d.virm"), QStringLiteral("--json")});
    EXPECT_TRUE(info.out.contains(QStringLiteral("\"project_crc_ok\":true")));
}

TEST_F(ProjectTextCliTest, DiffExitsZeroWhenEqualAndListsPointersAsJson)
{
    const auto same = RunCli({QStringLiteral("diff"), path("new.virm"), path("new.virm")});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(same.out.isEmpty());

    QByteArray changed = read(path("new.virm"));
    changed[3] = 5; // number of directions
    write(path("changed.virm"), changed);
    const auto result = RunCli(
        {QStringLiteral("diff"), path("new.virm"), path("changed.virm"), QStringLiteral("--json")});
    EXPECT_EQ(result.exitCode, 3);
    const auto list = QJsonDocument::fromJson(result.out.toUtf8())
                          .object()[QStringLiteral("differences")]
                          .toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject()[QStringLiteral("path")].toString(),
              QStringLiteral("/rings/0/project/direction_count"));
    EXPECT_EQ(list[0].toObject()[QStringLiteral("a")].toInt(), 2);
    EXPECT_EQ(list[0].toObject()[QStringLiteral("b")].toInt(), 5);

    EXPECT_EQ(RunCli({QStringLiteral("diff"), path("new.virm"), path("missing.virm")}).exitCode, 1);
}

TEST_F(ProjectTextCliTest, DocumentedExampleImportsIntoAWorkingTwoDirectionProject)
{
    // CONFIGVIRM_SOURCE_DIR is a build-time macro, so the example is read from the source tree as
    // shipped.
    const QString example =
        QStringLiteral(CONFIGVIRM_SOURCE_DIR "/docs/examples/two-directions.json");
    const auto imported =
        RunCli({QStringLiteral("import"), example, QStringLiteral("--out"), path("example.virm")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The documented text is what export writes.
    EXPECT_EQ(RunCli({QStringLiteral("export"), path("example.virm")}).out.toUtf8(), read(example));
    // check exiting 0 shows the imported project passes the CLI's own checks.
    const auto check = RunCli({QStringLiteral("check"), path("example.virm")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    const auto info =
        RunCli({QStringLiteral("info"), path("example.virm"), QStringLiteral("--json")});
    const auto ring = QJsonDocument::fromJson(info.out.toUtf8())
                          .object()[QStringLiteral("rings")]
                          .toArray()[0]
                          .toObject();
    // The example defines two directions, and both CRCs in the imported file must agree with their
    // blocks.
    EXPECT_EQ(ring[QStringLiteral("directions")].toInt(), 2);
    EXPECT_TRUE(ring[QStringLiteral("project_crc_ok")].toBool());
    EXPECT_TRUE(ring[QStringLiteral("programs_crc_ok")].toBool());
}

// Without --base, import builds on exactly the file that "new" writes.
TEST_F(ProjectTextCliTest, TheDefaultBaseIsTheFileThatNewWrites)
{
    write(path("empty.json"),
          QByteArrayLiteral(R"({"format":"configvirm-project","version":1,"rings":[{}]})"));
    const auto imported = RunCli(
        {QStringLiteral("import"), path("empty.json"), QStringLiteral("--out"), path("i.virm")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Byte equality with new.virm: an empty ring object changes nothing in the default base.
    EXPECT_TRUE(ReadFileBytes(path("i.virm")) == ReadFileBytes(path("new.virm")));
}
