// lib
#include "cli/CliRunner.h"
#include "safety/Verifier.h"
#include "support/SafetyProjects.h"

// Qt
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace safetyprojects;

namespace {

// The sound crossing with `plant` applied, as a project file in `dir`.
QString CrossingFile(const QTemporaryDir& dir, const std::function<void(ProjectStore&)>& plant)
{
    // Each call rebuilds the sound crossing from scratch and writes it to the same crossing.virm,
    // so inside a loop the file holds only the latest fault.
    ProjectStore store;
    MakeSoundCrossing(store);
    // An empty function means no fault; calling it without this check would throw
    // std::bad_function_call.
    if (plant)
        plant(store);
    const auto bytes = ProjectBytesAsSaved(store);
    const QString file = dir.filePath(QStringLiteral("crossing.virm"));
    // The saved bytes are reinterpreted as chars for QByteArray, and the size is narrowed to
    // qsizetype.
    WriteFileBytes(file, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size())));
    return file;
}

QStringList Lines(const QString& text)
{
    // Skipping empty parts drops the piece after the final newline, so output ending in a newline
    // gives no trailing empty line and no output gives an empty list.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CliResult Verify(QStringList args)
{
    // The list is taken by value, so prepending the command leaves the caller's list unchanged.
    args.prepend(QStringLiteral("verify"));
    return RunCli(args);
}

} // namespace

// For every planted fault the text output must be the findings' texts in order, with exit 3 when
// any finding is an error and 0 otherwise. --json must give the same exit code and one object per
// finding on each line.
TEST(VerifyCli, EachPlantedFaultPrintsItsFindingsAndExitsThreeOnAnError)
{
    QTemporaryDir dir;
    for (const auto& fault : PlantedFaults()) {
        SCOPED_TRACE(fault.name);
        const QString file = CrossingFile(dir, fault.plant);
        QStringList expected;
        for (const auto& finding : fault.findings)
            expected << QString::fromStdString(FindingText(finding));
        const auto text = Verify({file});
        EXPECT_EQ(text.exitCode, HasErrors(fault.findings) ? 3 : 0) << text.err.toStdString();
        EXPECT_EQ(Lines(text.out), expected);

        const auto json = Verify({file, QStringLiteral("--json")});
        EXPECT_EQ(json.exitCode, text.exitCode);
        const auto objects = Lines(json.out);
        ASSERT_EQ(objects.size(), static_cast<qsizetype>(fault.findings.size()));
        for (qsizetype k = 0; k < objects.size(); ++k) {
            const auto object = QJsonDocument::fromJson(objects[k].toUtf8()).object();
            const Finding& finding = fault.findings[static_cast<std::size_t>(k)];
            EXPECT_EQ(object[QStringLiteral("check")].toString(),
                      QString::fromLatin1(FindingKindName(finding.kind)));
            EXPECT_EQ(object[QStringLiteral("severity")].toString(),
                      finding.severity() == Severity::Error ? QStringLiteral("error")
                                                            : QStringLiteral("warning"));
            // Rings are numbered from 1 in the JSON, while finding.ring counts from 0.
            EXPECT_EQ(object[QStringLiteral("ring")].toInt(), finding.ring + 1);
            // A finding with group 0 or less has no group key; toInt(-1) returns -1 for the
            // missing key, so both sides compare as -1.
            EXPECT_EQ(object[QStringLiteral("group")].toInt(-1),
                      finding.group > 0 ? finding.group : -1);
            EXPECT_EQ(object[QStringLiteral("text")].toString(), expected[k]);
        }
    }
}

TEST(VerifyCli, TheGuidesExampleANewProjectAndTheSoundCrossingGiveNothing)
{
    QTemporaryDir dir;
    const QString example = dir.filePath(QStringLiteral("example.virm"));
    ASSERT_EQ(RunCli({QStringLiteral("import"),
                      QStringLiteral(CONFIGVIRM_SOURCE_DIR "/docs/examples/two-directions.json"),
                      QStringLiteral("--out"), example})
                  .exitCode,
              0);
    const QString fresh = dir.filePath(QStringLiteral("new.virm"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), fresh}).exitCode, 0);
    // An empty plant leaves the crossing sound.
    for (const QString& file : {example, fresh, CrossingFile(dir, {})}) {
        SCOPED_TRACE(file.toStdString());
        const auto result = Verify({file, QStringLiteral("--programs"), QStringLiteral("used")});
        EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
        // Empty output means no finding at all, not even a warning.
        EXPECT_EQ(result.out, QString());
    }
}

TEST(VerifyCli, RingAndProgramsChooseWhatIsChecked)
{
    QTemporaryDir dir;
    // Program 6, which no day plan runs, opens both approaches at once.
    const QString file = CrossingFile(dir, [](ProjectStore& s) {
        // Template index 3 gets state 1 in directions 0 and 1, and the first phase of program 6
        // (zero-based program 5, phase 0) is pointed at that same template index.
        TemplateState(Block(s), 3, 0) = 1;
        TemplateState(Block(s), 3, 1) = 1;
        PhaseRecord(ProgramBytes(s.current().programs, 5), 0)[phase::kTemplate] = 3;
    });
    const auto used = Verify({file});
    // A plain run reports program 6 only as a warning, because no day plan runs it, so the exit
    // code stays 0.
    EXPECT_EQ(used.exitCode, 0);
    EXPECT_EQ(used.out, QStringLiteral("Предупреждение: кольцо 1, программа 6: ошибки в "
                                       "программах, которые не запускает ни один план: 6\n"));
    const auto all = Verify({file, QStringLiteral("--programs"), QStringLiteral("all")});
    // With --programs all, the error in phase 1 of program 6 counts and the exit code is 3.
    EXPECT_EQ(all.exitCode, 3);
    EXPECT_TRUE(all.out.contains(QStringLiteral("Ошибка: кольцо 1, программа 6, фаза 1")))
        << all.out.toStdString();
    const auto ringTwo = Verify({file, QStringLiteral("--programs"), QStringLiteral("all"),
                                 QStringLiteral("--ring"), QStringLiteral("2")});
    EXPECT_EQ(ringTwo.exitCode, 0) << ringTwo.out.toStdString();
    EXPECT_FALSE(ringTwo.out.contains(QStringLiteral("кольцо 1")));

    // An unknown --programs value and ring 5 are argument errors (2); ring 3 parses but fails on
    // this file (1).
    EXPECT_EQ(Verify({file, QStringLiteral("--programs"), QStringLiteral("some")}).exitCode, 2);
    EXPECT_EQ(Verify({file, QStringLiteral("--ring"), QStringLiteral("3")}).exitCode, 1);
    EXPECT_EQ(Verify({file, QStringLiteral("--ring"), QStringLiteral("5")}).exitCode, 2);
}
