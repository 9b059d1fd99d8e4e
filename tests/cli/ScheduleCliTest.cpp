// lib
#include "cli/CliRunner.h"
#include "model/Structures.h"
#include "plans/PlanEdits.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// Std
#include <memory>

namespace {

// Seconds since midnight, e.g. Hours(22, 30) = 22*3600 + 30*60 = 81000; hours past 24 are not
// folded, so Hours(25) = 90000.
constexpr std::uint32_t Hours(int h, int m = 0)
{
    return static_cast<std::uint32_t>(h * 3600 + m * 60);
}

// A new project file whose ring 1 gets plans written by `edit`.
template <typename Edit>
QString ProjectWithPlans(const QTemporaryDir& dir, Edit edit)
{
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void, and this one returns the path.
    const QString file = dir.filePath(QStringLiteral("plans.virm"));
    EXPECT_EQ(RunCli({QStringLiteral("new"), file}).exitCode, 0);
    QFile io(file);
    EXPECT_TRUE(io.open(QIODevice::ReadWrite));
    QByteArray bytes = io.readAll();
    auto block = std::make_unique<ProjectBlock>();
    // The first block->size() bytes of the file are copied into the block, changed by `edit`, and
    // written back at offset 0; the rest of the file stays as "new" wrote it.
    std::copy_n(bytes.constData(), block->size(), reinterpret_cast<char*>(block->data()));
    edit(*block);
    io.seek(0);
    io.write(reinterpret_cast<const char*>(block->data()), static_cast<qint64>(block->size()));
    return file;
}

CliResult Schedule(const QString& file, const char* ring, const char* date, bool json = true)
{
    QStringList args = {QStringLiteral("schedule"), file,
                        QStringLiteral("--ring"),   QString::fromLatin1(ring),
                        QStringLiteral("--date"),   QString::fromLatin1(date)};
    // JSON is the default form in these tests; pass false for the table.
    if (json)
        args << QStringLiteral("--json");
    return RunCli(args);
}

} // namespace

TEST(ScheduleCli, PrintsTheChainAndTheSlotsOfTheDate)
{
    QTemporaryDir dir;
    const auto file = ProjectWithPlans(dir, [](ProjectBlock& block) {
        // Stored numbers are zero-based and printed one-based: 4 shows as week_plan 5, 9 as
        // day_plan 10, program 2 as program 3.
        YearPlanWeek(block, 51) = 4; // 14 December 2026 is the Monday of week 51
        WeekPlanDay(block, 4, 1) = 9;
        // Setting this byte to 3 makes the output list three slots.
        DayPlanRecord(block, 9)[layout::dayplan::kSlotCount] = 3;
        SetSlotProgram(block, 9, 0, 2);
        SetSlotStart(block, 9, 0, Hours(6));
        // Mode 1 prints as "ЖМ" with program null.
        SetSlotMode(block, 9, 1, 1);
        SetSlotStart(block, 9, 1, Hours(22, 30));
        // Program byte 40 resolves to null, and start 90000 prints as 25:00:00 without wrapping.
        SetSlotProgram(block, 9, 2, 40); // foreign: no such program
        SetSlotStart(block, 9, 2, Hours(25));
    });
    const auto result = Schedule(file, "1", "2026-12-14");
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(
        result.out,
        QStringLiteral(
            "{\"ring\":1,\"date\":\"2026-12-14\",\"week\":51,\"week_plan\":5,\"weekday\":1,"
            "\"day_plan\":10,\"slots\":[{\"slot\":1,\"start\":\"06:00:00\",\"start_seconds\":"
            "21600,\"mode\":\"program\",\"program\":3},{\"slot\":2,\"start\":\"22:30:00\","
            "\"start_seconds\":81000,\"mode\":\"ЖМ\",\"program\":null},{\"slot\":3,\"start\":"
            "\"25:00:00\",\"start_seconds\":90000,\"mode\":\"program\",\"program\":null}]}\n"));

    // Table form: the header names week, week plan, weekday and day plan with the same one-based
    // numbers as the JSON.
    const auto table = Schedule(file, "1", "2026-12-14", false);
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_TRUE(table.out.startsWith(QStringLiteral(
        "ring 1, 2026-12-14: week 51, week plan 5, weekday 1 (Monday), day plan 10\n")))
        << table.out.toStdString();
    EXPECT_TRUE(table.out.contains(QStringLiteral("22:30:00  ЖМ")));
    EXPECT_TRUE(table.out.contains(QStringLiteral("until 06:00:00: program 1")));
}

TEST(ScheduleCli, ByteAboveFifteenResolvesNothingBeyondIt)
{
    QTemporaryDir dir;
    const auto file = ProjectWithPlans(dir, [](ProjectBlock& block) {
        // Week 1's byte is 16, above 15: week_plan comes out null and nothing below it is
        // resolved, so day_plan is null and slots empty.
        YearPlanWeek(block, 1) = 16;
        YearPlanWeek(block, 2) = 3;
        // Week plan 3 (printed 4) maps Sunday to 99, so the week plan resolves but day_plan is
        // null.
        WeekPlanDay(block, 3, 0) = 99;
    });
    // 1 January 2026 is a Thursday, weekday 4 of week 1.
    const auto yearByte = Schedule(file, "1", "2026-01-01");
    EXPECT_TRUE(yearByte.out.contains(QStringLiteral(
        "\"week\":1,\"week_plan\":null,\"weekday\":4,\"day_plan\":null,\"slots\":[]")))
        << yearByte.out.toStdString();
    const auto weekByte = Schedule(file, "1", "2026-01-04"); // the Sunday that opens week 2
    EXPECT_TRUE(weekByte.out.contains(
        QStringLiteral("\"week\":2,\"week_plan\":4,\"weekday\":0,\"day_plan\":null,\"slots\":[]")))
        << weekByte.out.toStdString();
}

TEST(ScheduleCli, UsageErrorsAndAMissingRing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("n.virm"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), file}).exitCode, 0);
    // Every pair is a usage error with exit 2: ring 0, 5 or not a number, an impossible date,
    // unpadded or dotted dates, and dates just outside 1970-01-01..2099-12-31.
    const std::pair<const char*, const char*> usage[] = {
        {"0", "2026-12-14"}, {"5", "2026-12-14"}, {"x", "2026-12-14"}, {"1", "2026-02-30"},
        {"1", "2026-2-3"},   {"1", "14.12.2026"}, {"1", "1969-12-31"}, {"1", "2100-01-01"},
    };
    for (const auto& [ring, date] : usage)
        EXPECT_EQ(Schedule(file, ring, date).exitCode, 2) << ring << " " << date;
    // Leaving out --date is also a usage error.
    EXPECT_EQ(
        RunCli({QStringLiteral("schedule"), file, QStringLiteral("--ring"), QStringLiteral("1")})
            .exitCode,
        2);
    // The range limits themselves are accepted.
    EXPECT_EQ(Schedule(file, "1", "1970-01-01").exitCode, 0);
    EXPECT_EQ(Schedule(file, "1", "2099-12-31").exitCode, 0);
    // A file from "new" has only ring 1, so ring 2 is a well-formed number that is missing from
    // the file: exit 1, not 2.
    const auto missing = Schedule(file, "2", "2026-12-14");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("not ring 2")));
}
