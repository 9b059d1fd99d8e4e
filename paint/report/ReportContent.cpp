/*
 * Builds the printed timing sheet as an ordered list of blocks (headings, paragraphs, tables,
 * diagrams and calendars) from a project store, leaving page placement to the painter. BuildReport
 * fills the page header fields, then AddTitlePage adds the project settings, the checksum state of
 * each ring and the safety findings, and AddRing adds, for each ring, its directions, templates,
 * conflict matrix, safety parameters, programs, plans and a year calendar. Every ring is read
 * through RingOf, so the ring being edited comes from the store's current image. The print date in
 * ReportOptions sets the calendar year, and with ReportPrograms::Used it also picks which programs
 * are shown.
 */
#include "report/ReportContent.h"

// lib
#include "controller/ShownText.h"
#include "editor/PhaseEdit.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "params/ConflictMatrix.h"
#include "params/DirectionLabel.h"
#include "params/DirectionRules.h"
#include "params/SafetyParameters.h"
#include "plans/ProjectSettings.h"
#include "plans/Schedule.h"
#include "plans/TimeSlots.h"
#include "qt/Cp1251.h"
#include "safety/FindingMarks.h"
#include "safety/Verifier.h"

// Qt
#include <QDir>
#include <QFileInfo>

// Std
#include <algorithm>
#include <chrono>
#include <set>

using namespace layout;

namespace {

// Pale fills that stay readable in black and white: the text carries the meaning too.
const QColor kOpenFill{150, 220, 150};
const QColor kClosedFill{255, 205, 205};
// The conflict matrix tints the cells that ConflictTimeEditable accepts with this colour; its
// diagonal gets the grey below.
const QColor kConflictFill{255, 225, 160};
const QColor kDiagonalFill{210, 210, 210};

// Starts on Sunday. WeekPlansTable writes one header per entry and asks WeekPlanDay for days
// 0..kDaysPerWeek-1 in the same order, so column k's caption is entry k.
const char* const kWeekdays[] = {"ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("да") : QStringLiteral("нет");
}

// The ring being edited is read from store.current() instead of its slot, so the report shows
// edits that have not been stored back into the slot.
const RingImage& RingOf(const ProjectStore& store, int ring)
{
    return ring == store.currentRing() ? store.current() : store.slot(ring);
}

// Programs lie back to back in ring.programs, kProgramSize bytes each, so program p starts at p *
// kProgramSize. The callers here pass indices below kMaxPrograms: AddPrograms' full list, or
// ProgramsRunInYear, which filters them.
ConstBytes ProgramOf(const RingImage& ring, int program)
{
    return ConstBytes(ring.programs)
        .subspan(programs::kProgramSize * program, programs::kProgramSize);
}

// --- Title page ------------------------------------------------------------------------------

QString SettingsText(const Communic& link)
{
    // Without UDP the link is serial, described by its port name alone.
    if (!link.usesUdp())
        return QStringLiteral("USB, %1").arg(
            QString::fromStdString(SerialPortName(link.comPort())));
    const std::int32_t port = link.port();
    QString portText = QString::number(port);
    // An out-of-range port is printed as stored, with a note, rather than clamped: 70000 appears
    // as "70000" followed by the note.
    if (port < 0 || port > 65535)
        portText += QStringLiteral(" (недопустимо)");
    return QStringLiteral("Ethernet, IP-адрес %1, порт %2")
        .arg(EscapedText(QString::fromLatin1(link.addressText()), true), portText);
}

QString LinkText(const std::optional<ReportLink>& link)
{
    if (!link)
        return QStringLiteral("нет сведений");
    // Settings that were read are described directly; otherwise the text says whether the file was
    // missing or unreadable and adds what the defaults would be.
    if (link->settings)
        return SettingsText(*link->settings);
    // Without the file both programs talk to the controller with the default settings.
    Communic defaults;
    SetDefaultLinkSettings(defaults);
    const QString file = QDir::toNativeSeparators(link->file);
    // link->found tells an existing but unreadable file apart from a missing one; both cases
    // append the default settings.
    return (link->found ? QStringLiteral("файл настроек связи %1 не прочитан")
                        : QStringLiteral("нет файла настроек связи %1"))
               .arg(file)
           + QStringLiteral("; по умолчанию: ") + SettingsText(defaults);
}

QString JournalSourcesText(const ProjectBlock& block)
{
    QStringList on; // in the order of the settings window
    // A source counts as on when its byte at source.offset in the project block is nonzero; with
    // none on, the cell gets the single "no" word.
    for (const auto& source : kJournalSources)
        if (block[source.offset] != 0)
            on << QString::fromUtf8(source.caption);
    return on.isEmpty() ? QStringLiteral("нет") : on.join(QStringLiteral(", "));
}

// What the safety verification says of the project as it would be loaded: a sheet signed off
// for the street states that it was checked, and what was found.
void AddSafetyStatement(ReportDocument& document, const ProjectStore& store)
{
    // VerifyProject runs over the whole store, so the title page lists the findings of every ring
    // together.
    const auto findings = VerifyProject(store);
    if (findings.empty()) {
        document.blocks.push_back(
            ReportParagraph{QStringLiteral("Проверка безопасности: замечаний нет")});
        return;
    }
    // Everything that is not Severity::Error is counted as a warning, as total minus errors: 5
    // findings with 2 errors print as 2 and 3.
    const auto errors = std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity() == Severity::Error;
    });
    document.blocks.push_back(
        ReportParagraph{QStringLiteral("Проверка безопасности: ошибок %1, предупреждений %2")
                            .arg(errors)
                            .arg(static_cast<qsizetype>(findings.size()) - errors)});
    // After the summary line each finding gets its own paragraph, in the order VerifyProject
    // returned them.
    for (const Finding& finding : findings)
        document.blocks.push_back(ReportParagraph{QString::fromStdString(FindingText(finding))});
}

void AddTitlePage(ReportDocument& document, const ProjectStore& store, const ReportOptions& options)
{
    // The project-wide settings on the title page are read from ring 0's block only.
    const ProjectBlock& first = RingOf(store, 0).project;
    document.blocks.push_back(ReportHeading{QStringLiteral("Проект светофорного объекта"), 1});
    // The byte is read as signed, so 254 prints as "UTC-2"; the minus comes from the number
    // itself, and a value of zero or above gets an explicit "+", e.g. 3 prints as "UTC+3".
    const int gps = static_cast<std::int8_t>(first[project::kGpsOffset]);
    ReportTable settings{.header = {QStringLiteral("Параметр"), QStringLiteral("Значение")},
                         .columnWeights = {2, 3}};
    settings.rows = {
        {QStringLiteral("Описание проекта"), document.description},
        {QStringLiteral("Файл"), document.fileName},
        {QStringLiteral("Кол-во колец"), QString::number(store.ringCount())},
        {QStringLiteral("Количество блоков расширения"),
         QString::number(first[project::kExtensionBlocks])},
        {QStringLiteral("Связь"), LinkText(options.link)},
        {QStringLiteral("Источники записей в журнал"), JournalSourcesText(first)},
        {QStringLiteral("Сдвиг времени GPS"),
         QStringLiteral("UTC%1%2").arg(gps < 0 ? QString() : QStringLiteral("+")).arg(gps)},
    };
    document.blocks.push_back(settings);

    ReportTable rings{.header = {QStringLiteral("Кольцо"), QStringLiteral("Синхронизация"),
                                 QStringLiteral("Сдвиг при синхронизации, c"),
                                 QStringLiteral("Направлений"),
                                 QStringLiteral("Контрольные суммы")}};
    for (int r = 0; r < store.ringCount(); ++r) {
        const ProjectBlock& block = RingOf(store, r).project;
        QString crc = QStringLiteral("нет сведений");
        // Only rings covered by options.storedRings get a checksum verdict; the others keep the
        // "no data" text.
        if (r < static_cast<int>(options.storedRings.size())) {
            const auto& stored = options.storedRings[r];
            // The verdict reads as a match only when both the project and the program checksums
            // agree; otherwise it names which of the two held.
            crc =
                stored.projectCrcOk && stored.programsCrcOk
                    ? QStringLiteral("совпадают")
                    : QStringLiteral("не совпадают (проект: %1, программы: %2)")
                          .arg(stored.projectCrcOk ? QStringLiteral("да") : QStringLiteral("нет"),
                               stored.programsCrcOk ? QStringLiteral("да") : QStringLiteral("нет"));
        }
        // Rings are numbered from 1; the synchronisation shift is a 16-bit field of the ring's own
        // block.
        rings.rows.push_back({QString::number(r + 1), YesNo(block[project::kSyncFlag] != 0),
                              QString::number(ReadU16(block, project::kSyncShift)),
                              QString::number(DirectionCount(block)), crc});
    }
    document.blocks.push_back(ReportHeading{QStringLiteral("Кольца"), 2});
    document.blocks.push_back(rings);
    // The safety statement comes after the rings table and closes the title page.
    AddSafetyStatement(document, store);
}

// --- Intersection parameters -------------------------------------------------------------------

QString OutputText(const ProjectBlock& block, OutputOwner owner, Output output)
{
    // Colour codes 0..2 pick one of these letters; any other code prints as "?".
    static const char* const kColours[] = {"K", "Ж", "З"};
    const OutputState state = ReadOutput(block, owner, output);
    // A group of 0 means the output is not assigned and prints the "none" text, with no colour.
    QString text =
        state.group == 0
            ? QStringLiteral("НЕТ")
            : QStringLiteral("%1 %2")
                  .arg(state.group)
                  .arg(QString::fromUtf8(state.colour < 3 ? kColours[state.colour] : "?"));
    if (state.controlOff)
        text += QStringLiteral(" (выкл. контроль)");
    return text;
}

// The outputs of one slot that the directions window offers for the type, joined.
QString SlotText(const ProjectBlock& block, OutputOwner owner, const std::vector<Output>& shown)
{
    QStringList texts;
    for (const Output output : shown)
        texts << OutputText(block, owner, output);
    return texts.join(QStringLiteral("; "));
}

ReportTable DirectionsTable(const ProjectBlock& block)
{
    ReportTable table{.header = {QStringLiteral("№"), QStringLiteral("Тип"),
                                 QStringLiteral("Красный"), QStringLiteral("Желтый"),
                                 QStringLiteral("Зеленый"),
                                 QStringLiteral("Нижний сигнал трамвайного светофора")},
                      .columnWeights = {1, 3, 3, 3, 3, 4}};
    for (int d = 0; d < DirectionCount(block); ++d) {
        // A direction record begins with its type byte; records lie kRecordSize apart from
        // kDirections.
        const std::uint8_t type = block[project::kDirections + direction::kRecordSize * d];
        const auto& typeSlots = SlotsOfType(type);
        // For types with a lower signal the owner pairs the direction with TramSignalOf's result;
        // every other type uses 1.
        const OutputOwner owner{d, typeSlots.lowerSignal ? TramSignalOf(block, d) : 1};
        // The row is pre-sized to six cells so the lamp columns can be filled by index; column 1
        // holds DirectionLabel's text.
        QStringList row{QString::number(d + 1), Utf8(DirectionLabel(block, d)), {}, {}, {}, {}};
        // Lamp slot k fills column 2 + k, under the red, yellow and green headers.
        for (int slot = 0; slot < kLampSlots; ++slot)
            row[2 + slot] =
                SlotText(block, owner, SlotOutputs(typeSlots, static_cast<LampSlot>(slot)));
        // For other types the lower-signal column stays empty.
        if (typeSlots.lowerSignal)
            row[5] = SlotText(block, owner, {Output::Lower1, Output::Lower2});
        // A pedestrian signal's yellow output is its waiting indicator, as the directions window
        // says beside it.
        if (typeSlots.waitingIndicator)
            row[3] = QStringLiteral("ТВП - ЖДИТЕ: ") + row[3];
        table.rows.push_back(row);
    }
    return table;
}

// A grid with one row per direction and a first column of direction numbers.
ReportTable DirectionGrid(const QString& corner, int columns)
{
    // compact selects the painter's small font; the number column weighs 3 and each numbered
    // column 1, so 4 columns give weights 3, 1, 1, 1, 1.
    ReportTable table{.compact = true};
    table.header << corner;
    table.columnWeights.push_back(3);
    for (int c = 1; c <= columns; ++c) {
        table.header << QString::number(c);
        table.columnWeights.push_back(1);
    }
    return table;
}

ReportTable TemplatesTable(const ProjectBlock& block)
{
    ReportTable table = DirectionGrid(QStringLiteral("Напр / Фазы"), kMaxTemplates);
    for (int d = 0; d < DirectionCount(block); ++d) {
        QStringList row{QString::number(d + 1)};
        // The first fill is an invalid colour, so the direction-number cell stays white and fill c
        // + 1 lines up with cell c + 1.
        std::vector<QColor> fills{QColor()};
        for (int t = 0; t < kMaxTemplates; ++t) {
            // Templates are stored template by template, kMaxDirections bytes each: template 2,
            // direction 5 is at kTemplates + 2 * kMaxDirections + 5. Nonzero means open.
            const bool open = block[project::kTemplates + kMaxDirections * t + d] != 0;
            row << (open ? QStringLiteral("З") : QString());
            fills.push_back(open ? kOpenFill : kClosedFill);
        }
        table.rows.push_back(row);
        table.fills.push_back(fills);
    }
    return table;
}

ReportTable ConflictTable(const ProjectBlock& block)
{
    // The matrix is square over the ring's direction count; rows are the directions whose green
    // ends, columns those whose green starts.
    const int n = DirectionCount(block);
    ReportTable table = DirectionGrid(QStringLiteral("Напр"), n);
    for (int from = 0; from < n; ++from) {
        QStringList row{QString::number(from + 1)};
        std::vector<QColor> fills{QColor()};
        for (int to = 0; to < n; ++to) {
            row << Utf8(ConflictTimeText(block, from, to));
            // Diagonal cells are grey, editable pairs tinted, all others white.
            fills.push_back(from == to                              ? kDiagonalFill
                            : ConflictTimeEditable(block, from, to) ? kConflictFill
                                                                    : QColor());
        }
        table.rows.push_back(row);
        table.fills.push_back(fills);
    }
    return table;
}

ReportTable SafetyTable(const ProjectBlock& block)
{
    // entries.texts is indexed in parallel with kSafetyTextFields.
    const SafetyFieldEntries entries = SafetyFieldsOf(block);
    ReportTable table{.header = {QStringLiteral("Параметр"), QStringLiteral("Значение")},
                      .columnWeights = {3, 1}};
    for (std::size_t i = 0; i < kSafetyTextFields.size(); ++i)
        table.rows.push_back({QString::fromUtf8(kSafetyTextFields[i].label).replace(u'\n', u' '),
                              Utf8(entries.texts[i])});
    // Fill item 0 prints red and 1 green; any other value shows the raw byte at kIntermediateFill.
    table.rows.push_back({QStringLiteral("Заполнение пром. тактов"),
                          entries.fillItem == 0 ? QStringLiteral("Красный")
                          : entries.fillItem == 1
                              ? QStringLiteral("Зеленый")
                              : QString::number(block[project::kIntermediateFill])});
    table.rows.push_back({QStringLiteral("Отключить зеленый пром. такт трамвайного светофора"),
                          YesNo(entries.tramGreenTaktOff)});
    // The time text is shown only when vpuEnabled; otherwise the cell says "no".
    table.rows.push_back({QStringLiteral("Минимальное время фазы для ВПУ, c"),
                          entries.vpuEnabled ? Utf8(entries.vpuText) : QStringLiteral("нет")});
    return table;
}

// --- Programs --------------------------------------------------------------------------------

ReportTable PhasesTable(const ProjectBlock& block, ConstBytes program)
{
    ReportTable table{.header = {QStringLiteral("Фаза"), QStringLiteral("Тип"),
                                 QStringLiteral("Шаблон"), QStringLiteral("Тосн, с"),
                                 QStringLiteral("Тмин, с"), QStringLiteral("Пром. такт, с"),
                                 QStringLiteral("Переход к фазе")},
                      .columnWeights = {2, 4, 2, 2, 2, 3, 3}};
    // Rows come from ForEachTransition, one per call, with phase i, the phase it goes to and the
    // transition's duration for the intermediate column.
    ForEachTransition(block, program, [&](int i, int next, const Transition& transition) {
        const auto record =
            program.subspan(program::kPhases + phase::kRecordSize * i, phase::kRecordSize);
        const std::uint8_t type = record[phase::kType];
        // Types beyond kPhaseTypeTexts print as their number; the template, stored from 0, prints
        // from 1.
        table.rows.push_back({QString::number(i + 1),
                              type < kPhaseTypeTexts.size()
                                  ? QString::fromUtf8(kPhaseTypeTexts[type])
                                  : QString::number(type),
                              QString::number(record[phase::kTemplate] + 1),
                              QString::number(ReadU16(record, phase::kBasicTime)),
                              QString::number(ReadU16(record, phase::kMinTime)),
                              QString::number(transition.duration), QString::number(next + 1)});
    });
    return table;
}

void AddPrograms(ReportDocument& document, const RingImage& ring, const ReportOptions& options,
                 int year)
{
    std::vector<int> programs;
    // All lists every index below kMaxPrograms; Used keeps only those the ring's plans run in the
    // calendar's year.
    if (options.programs == ReportPrograms::All) {
        for (int p = 0; p < kMaxPrograms; ++p)
            programs.push_back(p);
    } else {
        programs = ProgramsRunInYear(ring.project, year);
    }
    // The note appears only for an empty list, which the All branch does not produce while
    // kMaxPrograms is positive.
    if (programs.empty())
        document.blocks.push_back(ReportParagraph{
            QStringLiteral("Планы кольца в %1 году не запускают ни одной программы.").arg(year)});
    for (const int p : programs) {
        const ConstBytes program = ProgramOf(ring, p);
        document.blocks.push_back(
            ReportHeading{QStringLiteral("Программа %1").arg(p + 1), 2, true});
        // When the stored phase-count byte differs from what PhaseCount yields, the note gives the
        // raw byte, the limit and the count actually drawn and tabled.
        if (const int stored = program[program::kPhaseCount]; stored != PhaseCount(program))
            document.blocks.push_back(ReportParagraph{
                QStringLiteral(
                    "Число фаз в файле — %1, вне 1..%2; показано %3, как в главном окне.")
                    .arg(stored)
                    .arg(kMaxPhases)
                    .arg(PhaseCount(program))});
        document.blocks.push_back(ReportParagraph{
            QStringLiteral("Длительность цикла: %1 с").arg(CycleLength(ring.project, program))});
        // Each program gets its own ProgramMarks, which turns the findings for this program into
        // the diagram's red bands.
        ProgramMarks marks;
        // The program bytes are copied, so the diagram block owns its data apart from the ring.
        document.blocks.push_back(
            ReportDiagram{ring.project, std::vector<std::uint8_t>(program.begin(), program.end()),
                          marks.Of(ring.project, program)});
        document.blocks.push_back(PhasesTable(ring.project, program));
    }
}

// --- Plans -------------------------------------------------------------------------------------

ReportTable DayPlansTable(const ProjectBlock& block)
{
    ReportTable table{.header = {QStringLiteral("План"), QStringLiteral("Начало — программа")},
                      .columnWeights = {1, 9}};
    // Every day plan gets a row, even one without slots in use, whose text is then empty.
    for (int d = 0; d < project::kDayPlanCount; ++d) {
        QStringList times;
        // ::SlotText is the global function of one slot, not this file's three-argument SlotText.
        for (const TimeSlot& slot : SlotsInUse(block, d))
            times << QStringLiteral("%1 — %2").arg(Utf8(TimeOfDayText(slot.start)),
                                                   Utf8(::SlotText(slot)));
        QString text = times.join(QStringLiteral(";   "));
        const std::uint8_t stored = DayPlanRecord(block, d)[dayplan::kSlotCount];
        // When UsableSlotCount changes the stored byte, the note reports the raw count, the limit
        // and how many intervals were listed.
        if (stored != UsableSlotCount(stored))
            text += QStringLiteral(" (число интервалов в файле — %1, вне 1..%2; показано %3, как "
                                   "в окне суточных планов)")
                        .arg(stored)
                        .arg(kMaxSlots)
                        .arg(times.size());
        table.rows.push_back({QString::number(d + 1), text});
    }
    return table;
}

ReportTable WeekPlansTable(const ProjectBlock& block)
{
    ReportTable table{.header = {QStringLiteral("План")}};
    for (const char* day : kWeekdays)
        table.header << QString::fromUtf8(day);
    // One row per week plan; each cell is the day plan WeekPlanDay names, printed from 1.
    for (int w = 0; w < project::kWeekPlanCount; ++w) {
        QStringList row{QString::number(w + 1)};
        for (int day = 0; day < kDaysPerWeek; ++day)
            row << QString::number(WeekPlanDay(block, w, day) + 1);
        table.rows.push_back(row);
    }
    return table;
}

// The 54 weeks in columns of week number and week plan, six pairs a row.
ReportTable YearPlanTable(const ProjectBlock& block)
{
    // The header repeats its week and plan captions kPairs times, one pair per column pair.
    constexpr int kPairs = 6;
    ReportTable table;
    for (int i = 0; i < kPairs; ++i)
        table.header << QStringLiteral("№ недели") << QStringLiteral("Нед. план");
    // Each row holds kPairs consecutive weeks; the row starting at first = 6 shows weeks 7 to 12.
    for (int first = 0; first < kYearWeeks; first += kPairs) {
        QStringList row;
        for (int week = first; week < first + kPairs; ++week)
            row << QString::number(week + 1) << QString::number(YearPlanWeek(block, week + 1) + 1);
        table.rows.push_back(row);
    }
    return table;
}

// Calls function once for each day from January 1 of year up to, but not including, January 1 of
// the next year: 366 calls for 2024, 365 for 2023.
template <typename DayFunction>
void ForEachDayOf(int year, DayFunction&& function)
{
    using namespace std::chrono;
    const local_days end{std::chrono::year{year + 1} / January / 1};
    for (local_days day{std::chrono::year{year} / January / 1}; day < end; day += days{1})
        function(year_month_day{day});
}

ReportCalendar CalendarOf(const ProjectBlock& block, int year)
{
    // Both vectors are indexed by day of the year in the order ForEachDayOf yields, which is what
    // PaintCalendar reads them by.
    ReportCalendar calendar{year, {}, {}};
    ForEachDayOf(year, [&](std::chrono::year_month_day day) {
        const DaySchedule schedule = ScheduleOfDay(block, day);
        // A day without a named week plan stores -1, which the calendar leaves unfilled.
        calendar.weekPlanOfDay.push_back(schedule.weekPlan.value_or(-1));
        calendar.weekOfDay.push_back(schedule.position.week);
    });
    return calendar;
}

void AddRing(ReportDocument& document, const ProjectStore& store, int r,
             const ReportOptions& options, int year)
{
    // The sections follow a fixed order; the ring heading, the day plans and the calendar each
    // start a new page.
    const RingImage& ring = RingOf(store, r);
    const ProjectBlock& block = ring.project;
    document.blocks.push_back(ReportHeading{QStringLiteral("Кольцо %1").arg(r + 1), 1, true});
    document.blocks.push_back(ReportHeading{QStringLiteral("Направления"), 2});
    document.blocks.push_back(DirectionsTable(block));
    document.blocks.push_back(ReportHeading{QStringLiteral("Шаблоны фаз"), 2});
    document.blocks.push_back(TemplatesTable(block));
    document.blocks.push_back(ReportHeading{QStringLiteral("Матрица конфликтов"), 2});
    document.blocks.push_back(ReportParagraph{
        QStringLiteral("Строка: направление, у которого заканчивается зеленый; столбец: "
                       "направление, у которого он начинается. В клетке — время конфликта, с.")});
    document.blocks.push_back(ConflictTable(block));
    document.blocks.push_back(ReportHeading{QStringLiteral("Параметры безопасности"), 2});
    document.blocks.push_back(SafetyTable(block));

    // The programs come between the ring's parameters and its plans.
    AddPrograms(document, ring, options, year);

    document.blocks.push_back(
        ReportHeading{QStringLiteral("Кольцо %1: суточные планы").arg(r + 1), 2, true});
    document.blocks.push_back(DayPlansTable(block));
    document.blocks.push_back(ReportHeading{QStringLiteral("Недельные планы"), 2});
    document.blocks.push_back(WeekPlansTable(block));
    document.blocks.push_back(ReportHeading{QStringLiteral("Годовой план"), 2});
    document.blocks.push_back(YearPlanTable(block));
    document.blocks.push_back(ReportHeading{
        QStringLiteral("Кольцо %1: календарь %2 года").arg(r + 1).arg(year), 2, true});
    document.blocks.push_back(CalendarOf(block, year));
}

} // namespace

ReportLink ReadReportLink(const QString& file)
{
    // found only reflects that the file exists; settings stay empty unless LoadLinkSettings
    // succeeds, so a found file can still show as unread.
    ReportLink link{file, QFileInfo::exists(file), std::nullopt};
    Communic settings;
    if (link.found && LoadLinkSettings(settings, file.toStdString()))
        link.settings = settings;
    return link;
}

std::vector<StoredRingReport> InspectStoreRings(const ProjectStore& store)
{
    // The bytes in memory carry the CRC-32 values of the file they came from, and opening a
    // file tidies some bytes: only a save seals them again.
    ProjectStore saved = store;
    // Storing the current ring on a copy leaves the caller's store untouched; the copy's
    // serialised bytes are then inspected as a project file would be.
    saved.StoreCurrentRing();
    return InspectProjectFile(saved.ProjectFileBytes());
}

std::vector<int> ProgramsRunInYear(const ProjectBlock& block, int year)
{
    // The set removes duplicates and gives ascending order.
    std::set<int> programs;
    ForEachDayOf(year, [&](std::chrono::year_month_day day) {
        // Only bands that run a program count, and only programs below kMaxPrograms; other indices
        // are ignored.
        for (const ScheduleBand& band : ScheduleOfDay(block, day).bands)
            if (band.slot.kind() == SlotMode::Program && band.slot.program < kMaxPrograms)
                programs.insert(band.slot.program);
    });
    return {programs.begin(), programs.end()};
}

ReportDocument BuildReport(const ProjectStore& store, const ReportOptions& options)
{
    ReportDocument document;
    // The description comes from ring 0's project block and is decoded from CP1251.
    document.description = FromCp1251(
        QByteArray::fromStdString(DescriptionLines(DescriptionOf(RingOf(store, 0).project))));
    // Only the file-name part of the store's path is kept; an empty path gives the "not saved"
    // text.
    const QString savedAs = QFileInfo(QString::fromStdString(store.fileName())).fileName();
    document.fileName = savedAs.isEmpty() ? QStringLiteral("(не сохранен)") : savedAs;
    // A print system names its output after the job; an unnamed, unsaved project still gets one.
    document.jobName = !savedAs.isEmpty()                ? savedAs
                       : !document.description.isEmpty() ? document.description
                                                         : QStringLiteral("ConfigVIRM");
    document.printedOn = options.printedOn.toString(QStringLiteral("dd.MM.yyyy"));
    // An invalid print date sets the calendar year to 2000.
    const int year = options.printedOn.isValid() ? options.printedOn.year() : 2000;
    AddTitlePage(document, store, options);
    // Rings are added in index order after the title page.
    for (int r = 0; r < store.ringCount(); ++r)
        AddRing(document, store, r, options, year);
    return document;
}
