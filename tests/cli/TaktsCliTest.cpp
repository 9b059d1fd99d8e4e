// lib
#include "cli/CliRunner.h"
#include "cli/JsonKeys.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Serialises a steps array in compact form so a whole list of pairs compares as one string, for
// example [[3,4],[4,2]] with no spaces.
QString StepsText(const QJsonArray& steps)
{
    return QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact));
}

} // namespace

// A fresh project from `new` is queried for ring 1, program 7 as JSON. The expected cycle of 32 is
// two phases, each of 10 basic seconds plus a 6-second transition, and the second phase is
// followed by phase 1.
TEST(TaktsCli, ReportsEveryTransitionOfTheProgram)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("n.virm"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), file}).exitCode, 0);
    const auto result =
        RunCli({QStringLiteral("takts"), file, QStringLiteral("--ring"), QStringLiteral("1"),
                QStringLiteral("--program"), QStringLiteral("7"), QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const auto report = QJsonDocument::fromJson(result.out.toUtf8()).object();
    EXPECT_EQ(report[QStringLiteral("ring")].toInt(), 1);
    EXPECT_EQ(report[QStringLiteral("program")].toInt(), 7);
    EXPECT_EQ(report[QStringLiteral("cycle")].toInt(), 32);
    const auto phases = report[QStringLiteral("phases")].toArray();
    ASSERT_EQ(phases.size(), 2);
    const auto second = phases[1].toObject();
    EXPECT_EQ(second[QStringLiteral("phase")].toInt(), 2);
    EXPECT_EQ(second[QStringLiteral("next")].toInt(), 1);
    EXPECT_EQ(second[QStringLiteral("basic_seconds")].toInt(), 10);
    EXPECT_EQ(second[QStringLiteral("transition")].toInt(), 6);
    const auto directions = second[QStringLiteral("directions")].toArray();
    ASSERT_EQ(directions.size(), 2);
    const auto first = directions[0].toObject();
    EXPECT_EQ(first[QStringLiteral("direction")].toInt(), 1);
    EXPECT_EQ(first[QStringLiteral("basic_state")].toInt(), 3);
    // In each direction the second numbers of the pairs add up to the phase's transition: 4 + 2
    // here and 3 + 3 for direction 2, both 6.
    EXPECT_EQ(StepsText(first[QStringLiteral("steps")].toArray()), QStringLiteral("[[3,4],[4,2]]"));
    EXPECT_EQ(StepsText(directions[1].toObject()[QStringLiteral("steps")].toArray()),
              QStringLiteral("[[2,3],[5,3]]"));
    // The keys in the documented order, at every level.
    const auto printed = Json::parse(result.out.toStdString());
    using Keys = std::vector<std::string>;
    // The raw output is parsed a second time with Json because QJsonObject keeps its keys sorted
    // and so cannot show the printed order.
    EXPECT_EQ(JsonKeys(printed), (Keys{"ring", "program", "cycle", "phases"}));
    EXPECT_EQ(JsonKeys(printed["phases"][1]),
              (Keys{"phase", "next", "basic_seconds", "transition", "directions"}));
    EXPECT_EQ(JsonKeys(printed["phases"][1]["directions"][0]),
              (Keys{"direction", "basic_state", "steps"}));

    // Without --json the same command prints text, in which steps appear as state names followed
    // by their seconds.
    const auto table =
        RunCli({QStringLiteral("takts"), file, QStringLiteral("--ring"), QStringLiteral("1"),
                QStringLiteral("--program"), QStringLiteral("1")});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_TRUE(table.out.contains(QStringLiteral("red 4, red with yellow 2")));
}

// Exit code 2 is expected for arguments that fail to parse or lie out of range: ring 5, program
// 33, a non-numeric ring and a missing --program. Ring 2 parses, but the command then fails on
// this file with exit 1.
TEST(TaktsCli, RingAndProgramOutOfRange)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("n.virm"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), file}).exitCode, 0);
    const QString ring = QStringLiteral("--ring"), program = QStringLiteral("--program"),
                  takts = QStringLiteral("takts");
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{takts, file, ring, QStringLiteral("5"), program, QStringLiteral("1")}, 2},
        {{takts, file, ring, QStringLiteral("1"), program, QStringLiteral("33")}, 2},
        {{takts, file, ring, QStringLiteral("x"), program, QStringLiteral("1")}, 2},
        {{takts, file, ring, QStringLiteral("1")}, 2},
        {{takts, file, ring, QStringLiteral("2"), program, QStringLiteral("1")}, 1},
    };
    for (const auto& c : cases) {
        const auto result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
    }
    // The failing case is run again to check that its message names the ring.
    EXPECT_TRUE(RunCli(cases[4].args).err.contains(QStringLiteral("ring 2")));
}
