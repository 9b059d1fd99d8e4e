// lib
#include "report/ReportContent.h"
#include "model/ProjectStore.h"
#include "params/DirectionLabel.h"
#include "plans/ProjectSettings.h"
#include "qt/ByteView.h"
#include "qt/Cp1251.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Std
#include <functional>
#include <gtest/gtest.h>

using namespace layout;

namespace {

// Points day plan `day` slot `slot` at a program or a special mode, from a start time.
void SetSlot(ProjectBlock& block, int day, int slot, std::uint8_t program, std::uint8_t mode,
             std::uint32_t start)
{
    // Day plans follow one another, kDayPlanSize bytes each. The slot count only grows to slot +
    // 1, so setting slot 1 gives two slots and a later lower slot never shrinks it.
    const std::size_t plan = project::kDayPlans + project::kDayPlanSize * day;
    block[plan + dayplan::kSlotCount] =
        std::max<std::uint8_t>(block[plan + dayplan::kSlotCount], slot + 1);
    // Slots sit kSlotSize bytes apart from dayplan::kSlots on.
    const std::size_t at = plan + dayplan::kSlots + dayplan::kSlotSize * slot;
    block[at + dayplan::kProgram] = program;
    block[at + dayplan::kMode] = mode;
    // The start is written as 32 bits, and the cases below pass multiples of 3600.
    WriteU32(block, at + dayplan::kStart, start);
}

// arrange edits a copy of a new project's block. programs holds the expected zero-based program
// numbers, so program 1 is {0}.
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
    // A copy, so the store itself keeps its new-project bytes.
    ProjectBlock block = store.current().project;
    GetParam().arrange(block);
    // The year matters because it decides which weeks and weekdays exist.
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
                         // A non-zero mode in slot 0 replaces the program 1 that day plan 1 had,
                         // so no program is left.
                         SetSlot(b, 0, 0, 4, 1, 0); // ЖМ
                         SetSlot(b, 0, 1, 5, 3, 3600); // КК
                     },
                     {}},
        ProgramsCase{"a day plan no week plan names is not printed",
                     [](ProjectBlock& b) { SetSlot(b, 3, 0, 9, 0, 0); },
                     {0}},
        ProgramsCase{"week plan 2 for week 10 uses day plan 4 on Mondays",
                     [](ProjectBlock& b) {
                         // Week 10 (index 9) of the year plan selects week plan 2 (index 1).
                         b[project::kYearPlan + 9] = 1;
                         // Byte 1 of week plan 2 points at day plan index 3, the fourth plan.
                         b[project::kWeekPlans + project::kWeekPlanSize * 1 + 1] = 3;
                         // Day plan 4 runs program index 9 from the start of the day, which gives
                         // {0, 9}.
                         SetSlot(b, 3, 0, 9, 0, 0);
                     },
                     {0, 9}},
        ProgramsCase{"week 54 does not occur in 2026",
                     [](ProjectBlock& b) {
                         // Index 53 is week 54. The last week of 2026 is 53, so this entry is
                         // never reached and program 9 stays unused.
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
    // A fixed date gives a stable printedOn text and makes the calendar that of 2026.
    options.printedOn = QDate(2026, 12, 14);
    const ReportDocument document = BuildReport(store, options);
    std::vector<std::string> headings;
    int diagrams = 0;
    int calendars = 0;
    for (const ReportBlock& block : document.blocks) {
        if (const auto* heading = std::get_if<ReportHeading>(&block))
            headings.push_back(heading->text.toStdString());
        // The bool counts as 0 or 1.
        diagrams += std::holds_alternative<ReportDiagram>(block);
        if (const auto* calendar = std::get_if<ReportCalendar>(&block)) {
            ++calendars;
            // 2026 is not a leap year, so it has 365 days.
            EXPECT_EQ(calendar->weekPlanOfDay.size(), 365u);
            EXPECT_EQ(calendar->weekOfDay.front(), 1);
            EXPECT_EQ(calendar->weekOfDay.back(), 53); // 31.12.2026 is a Thursday of week 53
        }
    }
    // A new project has one ring and one program, so one ring's sections follow the title in this
    // order.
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
    // The job name is the file name without its folder. With no file it is the description, and
    // with neither it is "ConfigVIRM".
    for (const auto& c : cases) {
        ProjectStore store;
        store.NewProject();
        store.setFileName(c.fileName);
        WriteDescription(store.current().project, c.description);
        const ReportDocument document = BuildReport(store, ReportOptions{});
        EXPECT_EQ(document.jobName, QString::fromUtf8(c.jobName)) << c.fileName << c.description;
    }
}

TEST(ReportContentTest, TheDescriptionReadsAsTheProjectWindowShowsIt)
{
    ProjectStore store;
    store.NewProject();
    WriteDescription(store.current().project,
                     AsStringView(ToCp1251(QStringLiteral("Перекресток\r\nпр. Мира\rДК 5"))));
    const ReportDocument document = BuildReport(store, ReportOptions{});
    EXPECT_EQ(document.description, QStringLiteral("Перекресток\nпр. Мира\nДК 5"));
}

TEST(ReportContentTest, CrcStatusOfStoreRingsIsThatOfTheFileASaveWrites)
{
    ProjectStore store;
    store.NewProject();
    store.setRingCount(2);
    // A ring counts as sealed only when both its project CRC and its programs CRC check out.
    const auto sealed = [](const ProjectStore& project) {
        std::vector<bool> ok;
        for (const StoredRingReport& ring : InspectStoreRings(project))
            ok.push_back(ring.projectCrcOk && ring.programsCrcOk);
        return ok;
    };
    EXPECT_EQ(sealed(store), (std::vector<bool>{true, true})) << "a new project, never saved";
    // Edits in memory are sealed by the save that writes them.
    store.current().project[project::kYellow] = 9;
    store.selectedProgramBytes()[program::kPhases + phase::kBasicTime] = 25;
    store.slot(1).project[project::kYellow] = 4;
    EXPECT_EQ(sealed(store), (std::vector<bool>{true, true})) << "edited";

    // A sound file that opening tidies (a second output's colour): the bytes in memory differ
    // from those its CRC-32 values were taken over, yet the file was sound and a save seals
    // them again.
    store.StoreCurrentRing();
    store.slot(0).project[project::kDirections + direction::kRed2 + direction::kColour] = 0;
    // The file's CRC-32 values are taken over the bytes with the colour zeroed, so the file is
    // sound.
    const std::vector<std::uint8_t> file = store.ProjectFileBytes();
    ASSERT_TRUE(InspectProjectFile(file)[0].projectCrcOk);
    ProjectStore opened;
    // Reading returns the number of rings, 2 here.
    ASSERT_EQ(opened.ReadProjectFileBytes(file), 2);
    // After opening, memory no longer matches the bytes the CRCs were taken over.
    ASSERT_NE(
        opened.current().project[project::kDirections + direction::kRed2 + direction::kColour], 0)
        << "opening tidies the colour";
    EXPECT_EQ(sealed(opened), (std::vector<bool>{true, true})) << "opened and tidied";
}

TEST(ReportContentTest, TheLinkRowTellsOfTheSettingsFile)
{
    QTemporaryDir dir;
    // Each file holds one record: the defaults with one edit applied. The lambda returns the full
    // path.
    const auto settingsFile = [&](const char* name, const std::function<void(Communic&)>& edit) {
        Communic record;
        SetDefaultLinkSettings(record);
        edit(record);
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(record.bytes.data()), qint64(record.bytes.size()));
        return file.fileName();
    };
    const QString defaults = QStringLiteral("Ethernet, IP-адрес 169.254.016.001, порт 11990");
    const auto address = [](const char* text) {
        return [text](Communic& record) {
            // The whole address field is zeroed first, so no default bytes remain after a shorter
            // text.
            std::fill_n(record.bytes.begin() + linksettings::kAddress, linksettings::kAddressSize,
                        0);
            record.setAddressText(text);
        };
    };
    QFile shortFile(dir.filePath(QStringLiteral("short.str")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // Three bytes are too short to read as a record, so the row reports the file unread and falls
    // back to the defaults.
    shortFile.write("\x01\x01\x01");
    shortFile.close();
    const QString missing = dir.filePath(QStringLiteral("missing.str"));
    const struct {
        const char* what;
        QString file;
        QString row;
    } cases[] = {
        {"the defaults stored", settingsFile("plain.str", [](Communic&) {}), defaults},
        {"no file", missing,
         QStringLiteral("нет файла настроек связи %1; по умолчанию: %2")
             .arg(QDir::toNativeSeparators(missing), defaults)},
        {"too short a file", shortFile.fileName(),
         QStringLiteral("файл настроек связи %1 не прочитан; по умолчанию: %2")
             .arg(QDir::toNativeSeparators(shortFile.fileName()), defaults)},
        {"a control character and a byte beyond ASCII",
         settingsFile("odd.str", address("10.0.0.1\x07\xE9\n")),
         QStringLiteral("Ethernet, IP-адрес 10.0.0.1\\x07\\xe9\\x0a, порт 11990")},
        {"a port beyond 65535", settingsFile("high.str", [](Communic& r) { r.setPort(70000); }),
         QStringLiteral("Ethernet, IP-адрес 169.254.016.001, порт 70000 (недопустимо)")},
        {"a negative port", settingsFile("negative.str", [](Communic& r) { r.setPort(-1); }),
         QStringLiteral("Ethernet, IP-адрес 169.254.016.001, порт -1 (недопустимо)")},
        {"the serial port",
         settingsFile("serial.str",
                      [](Communic& r) {
                          r.setLinkType(false);
                          r.setComPort(3);
                      }),
         QStringLiteral("USB, COM3")},
    };
    ProjectStore store;
    store.NewProject();
    // Only options.link changes between cases. The store is the same new project each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportOptions options;
        options.link = ReadReportLink(c.file);
        const ReportDocument document = BuildReport(store, options);
        QString row;
        // The row is the second cell of the table row whose first cell is "Связь". It stays empty
        // if there is no such row, and the EQ then fails.
        for (const ReportBlock& block : document.blocks)
            if (const auto* table = std::get_if<ReportTable>(&block))
                for (const QStringList& cells : table->rows)
                    if (cells.value(0) == QStringLiteral("Связь"))
                        row = cells.value(1);
        EXPECT_EQ(row, c.row);
    }
}

} // namespace

TEST(ReportContentTest, DirectionsTableNamesThePedestrianWaitingIndicator)
{
    ProjectStore store;
    store.NewProject();
    auto& block = store.current().project;
    // Record 1 is the second direction, which becomes a pedestrian one.
    block[layout::project::kDirections + layout::direction::kRecordSize
          + layout::direction::kType] = direction_type::kPedestrian;
    const ReportDocument document = BuildReport(store, ReportOptions{});
    const ReportTable* directions = nullptr;
    // The Directions table is the block right after its heading. The bound on i keeps i + 1 inside
    // the list.
    for (std::size_t i = 0; i + 1 < document.blocks.size() && !directions; ++i) {
        const auto* heading = std::get_if<ReportHeading>(&document.blocks[i]);
        if (heading && heading->text == QStringLiteral("Направления"))
            directions = std::get_if<ReportTable>(&document.blocks[i + 1]);
    }
    ASSERT_NE(directions, nullptr);
    // A new project has two directions. Column 3 names the indicator only for the pedestrian one.
    ASSERT_EQ(directions->rows.size(), 2u);
    EXPECT_FALSE(directions->rows[0][3].startsWith(QStringLiteral("ТВП")));
    EXPECT_TRUE(directions->rows[1][3].startsWith(QStringLiteral("ТВП - ЖДИТЕ: ")))
        << directions->rows[1][3].toStdString();
}

namespace {

// Paragraph texts are returned in document order.
QStringList ParagraphsOf(const ReportDocument& document)
{
    QStringList texts;
    for (const auto& block : document.blocks)
        if (const auto* paragraph = std::get_if<ReportParagraph>(&block))
            texts << paragraph->text;
    return texts;
}

std::vector<DiagramMark> MarksOfFirstDiagram(const ReportDocument& document)
{
    for (const auto& block : document.blocks)
        if (const auto* diagram = std::get_if<ReportDiagram>(&block))
            return diagram->marks;
    // This failure does not stop the test, and the empty result then fails the comparison that
    // follows.
    ADD_FAILURE() << "no diagram";
    return {};
}

} // namespace

// A sheet signed off for the street says whether the project passed the safety verification,
// and its diagrams carry the red bands of the findings as the main window's do.
TEST(ReportContentTest, TheSheetStatesTheSafetyVerificationAndBandsItsFindings)
{
    ProjectStore store;
    store.NewProject();
    auto document = BuildReport(store, ReportOptions{});
    EXPECT_TRUE(
        ParagraphsOf(document).contains(QStringLiteral("Проверка безопасности: замечаний нет")));
    // With no findings the first diagram has no bands.
    EXPECT_EQ(MarksOfFirstDiagram(document), std::vector<DiagramMark>{});

    // Directions 1 and 2 conflict, and template 1 opens both: 10 s of both greens and 3 s of
    // flashing green, then direction 2 still green while direction 1 shows its 3 s of yellow.
    auto& block = store.current().project;
    // A conflict is set in both directions, from 1 to 2 and from 2 to 1.
    ConflictFlag(block, 0, 1) = ConflictFlag(block, 1, 0) = 1;
    TemplateState(block, 0, 1) = 1;
    document = BuildReport(store, ReportOptions{});
    const QStringList paragraphs = ParagraphsOf(document);
    EXPECT_FALSE(paragraphs.contains(QStringLiteral("Проверка безопасности: замечаний нет")));
    EXPECT_TRUE(
        paragraphs.contains(QStringLiteral("Проверка безопасности: ошибок 2, предупреждений 1")))
        << paragraphs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(paragraphs.contains(
        QStringLiteral("Ошибка: кольцо 1, программа 1, фаза 1, секунда 0: конфликтные "
                       "направления 1 и 2 открыты одновременно 13 с")))
        << paragraphs.join(QLatin1Char('\n')).toStdString();
    // Each direction gets one band from 0 to 16, which is 10 s of green, 3 s of flashing green and
    // 3 s of yellow.
    EXPECT_EQ(MarksOfFirstDiagram(document), (std::vector<DiagramMark>{{0, 0, 16}, {1, 0, 16}}));
}
