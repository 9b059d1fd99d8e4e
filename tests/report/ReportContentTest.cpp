// lib
#include "report/ReportContent.h"
#include "model/ProjectStore.h"
#include "params/DirectionLabel.h"
#include "plans/ProjectSettings.h"

// Std
#include <gtest/gtest.h>

using namespace layout;

namespace {

// Points day plan `day` slot `slot` at a program or a special mode, from a start time.
void SetSlot(ProjectBlock& block, int day, int slot, std::uint8_t program, std::uint8_t mode,
             std::uint32_t start)
{
    const std::size_t plan = project::kDayPlans + project::kDayPlanSize * day;
    block[plan + dayplan::kSlotCount] =
        std::max<std::uint8_t>(block[plan + dayplan::kSlotCount], slot + 1);
    const std::size_t at = plan + dayplan::kSlots + dayplan::kSlotSize * slot;
    block[at + dayplan::kProgram] = program;
    block[at + dayplan::kMode] = mode;
    WriteU32(block, at + dayplan::kStart, start);
}

struct ProgramsCase {
    const char* what;
    void (*arrange)(ProjectBlock&);
    std::vector<int> programs;
};

class ProgramsRunInYearTest : public ::testing::TestWithParam<ProgramsCase> {};

TEST_P(ProgramsRunInYearTest, FollowsYearWeekAndDayPlans)
{
    ProjectStore store;
    store.NewProject();
    ProjectBlock block = store.current().project;
    GetParam().arrange(block);
    EXPECT_EQ(ProgramsRunInYear(block, 2026), GetParam().programs) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramsRunInYearTest,
    ::testing::Values(
        ProgramsCase{"new project: every day runs program 1", [](ProjectBlock&) {}, {0}},
        ProgramsCase{"a second slot of the day plan in use",
                     [](ProjectBlock& b) { SetSlot(b, 0, 1, 6, 0, 6 * 3600); },
                     {0, 6}},
        ProgramsCase{"special modes run no program",
                     [](ProjectBlock& b) {
                         SetSlot(b, 0, 0, 4, 1, 0); // ЖМ
                         SetSlot(b, 0, 1, 5, 3, 3600); // КК
                     },
                     {}},
        ProgramsCase{"a day plan no week plan names is not printed",
                     [](ProjectBlock& b) { SetSlot(b, 3, 0, 9, 0, 0); },
                     {0}},
        ProgramsCase{"week plan 2 for week 10 uses day plan 4 on Mondays",
                     [](ProjectBlock& b) {
                         b[project::kYearPlan + 9] = 1;
                         b[project::kWeekPlans + project::kWeekPlanSize * 1 + 1] = 3;
                         SetSlot(b, 3, 0, 9, 0, 0);
                     },
                     {0, 9}},
        ProgramsCase{"week 54 does not occur in 2026",
                     [](ProjectBlock& b) {
                         b[project::kYearPlan + 53] = 1;
                         b[project::kWeekPlans + project::kWeekPlanSize * 1] = 3;
                         SetSlot(b, 3, 0, 9, 0, 0);
                     },
                     {0}}));

TEST(ReportContentTest, NewProjectHasTitleThenOneRingWithItsSections)
{
    ProjectStore store;
    store.NewProject();
    ReportOptions options;
    options.printedOn = QDate(2026, 12, 14);
    const ReportDocument document = BuildReport(store, options);
    std::vector<std::string> headings;
    int diagrams = 0;
    int calendars = 0;
    for (const ReportBlock& block : document.blocks) {
        if (const auto* heading = std::get_if<ReportHeading>(&block))
            headings.push_back(heading->text.toStdString());
        diagrams += std::holds_alternative<ReportDiagram>(block);
        if (const auto* calendar = std::get_if<ReportCalendar>(&block)) {
            ++calendars;
            EXPECT_EQ(calendar->weekPlanOfDay.size(), 365u);
            EXPECT_EQ(calendar->weekOfDay.front(), 1);
            EXPECT_EQ(calendar->weekOfDay.back(), 53); // 31.12.2026 is a Thursday of week 53
        }
    }
    EXPECT_EQ(headings, (std::vector<std::string>{
                            "Проект светофорного объекта", "Кольца", "Кольцо 1", "Направления",
                            "Шаблоны фаз", "Матрица конфликтов", "Параметры безопасности",
                            "Программа 1", "Кольцо 1: суточные планы", "Недельные планы",
                            "Годовой план", "Кольцо 1: календарь 2026 года"}));
    EXPECT_EQ(diagrams, 1);
    EXPECT_EQ(calendars, 1);
    EXPECT_EQ(document.printedOn, QStringLiteral("14.12.2026"));
}

TEST(ReportContentTest, PrintJobIsNamedAfterTheFileElseTheDescription)
{
    const struct {
        const char* fileName;
        const char* description;
        const char* jobName;
    } cases[] = {
        {"/home/user/Мира-Ленина.virm", "Mira 5", "Мира-Ленина.virm"},
        {"", "Mira 5", "Mira 5"},
        {"", "", "ConfigVIRM"},
    };
    for (const auto& c : cases) {
        ProjectStore store;
        store.NewProject();
        store.setFileName(c.fileName);
        WriteDescription(store.current().project, c.description);
        const ReportDocument document = BuildReport(store, ReportOptions{});
        EXPECT_EQ(document.jobName, QString::fromUtf8(c.jobName)) << c.fileName << c.description;
    }
}

TEST(ReportContentTest, CrcStatusOfStoreRingsFollowsTheirBytes)
{
    ProjectStore store;
    store.NewProject();
    store.setRingCount(2);
    StampRingFrame(store.slot(0), false);
    StampRingFrame(store.slot(1), false);
    store.SelectRing(0, false);
    EXPECT_TRUE(InspectStoreRings(store)[1].projectCrcOk);
    // An edit of the current ring after the last save no longer matches its stored CRC.
    store.current().project[project::kYellow] = 9;
    const auto rings = InspectStoreRings(store);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_FALSE(rings[0].projectCrcOk);
    EXPECT_TRUE(rings[0].programsCrcOk);
}

} // namespace

TEST(ReportContentTest, DirectionsTableNamesThePedestrianWaitingIndicator)
{
    ProjectStore store;
    store.NewProject();
    auto& block = store.current().project;
    block[layout::project::kDirections + layout::direction::kRecordSize
          + layout::direction::kType] = direction_type::kPedestrian;
    const ReportDocument document = BuildReport(store, ReportOptions{});
    const ReportTable* directions = nullptr;
    for (std::size_t i = 0; i + 1 < document.blocks.size() && !directions; ++i) {
        const auto* heading = std::get_if<ReportHeading>(&document.blocks[i]);
        if (heading && heading->text == QStringLiteral("Направления"))
            directions = std::get_if<ReportTable>(&document.blocks[i + 1]);
    }
    ASSERT_NE(directions, nullptr);
    ASSERT_EQ(directions->rows.size(), 2u);
    EXPECT_FALSE(directions->rows[0][3].startsWith(QStringLiteral("ТВП")));
    EXPECT_TRUE(directions->rows[1][3].startsWith(QStringLiteral("ТВП - ЖДИТЕ: ")))
        << directions->rows[1][3].toStdString();
}
