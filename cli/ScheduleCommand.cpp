// The schedule of one date: year plan -> week plan -> day plan, and the day's slots.

// lib
#include "cli/CommandLine.h"
#include "cli/JsonOutput.h"
#include "cli/ProgramOptions.h"
#include "model/ProjectStore.h"
#include "plans/Schedule.h"
#include "qt/CalendarDate.h"

// Qt
#include <QRegularExpression>

namespace {

int RunSchedule(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kSchedule{
    .name = "schedule",
    .summary = "what ring R (1..4) runs on a date: week (weeks begin on Sunday, week 1 holds "
               "1 January), week plan, weekday (0 = Sunday), day plan and its slots",
    .arguments = {{"IN", "the project file"}},
    .options = {kRingOption,
                {.name = "date",
                 .valueName = "YYYY-MM-DD",
                 .help = "the date, 1970-01-01 to 2099-12-31",
                 .required = true},
                {.name = "json", .help = "print one JSON object instead of the table"}},
    .exitStatuses = {{kExitOk, "the schedule was printed"},
                     {kExitFileError,
                      "IN cannot be read, holds no complete ring image or no ring R"},
                     {kExitUsage, "usage error, also a date that is not a valid YYYY-MM-DD in "
                                  "1970..2099"}},
    .run = &RunSchedule};
const CommandRegistration kRegisterSchedule(kSchedule);

// Gathers the path, ring and date once, so that both printers get the same request. ring stays
// 1-based as typed.
struct ScheduleRequest {
    QString path;
    int ring = 0;
    QDate date;
};

// A valid date written exactly as YYYY-MM-DD within 1970..2099; invalid otherwise.
QDate DateOf(const QString& text)
{
    // The ISO parser alone would also take other forms.
    static const QRegularExpression kDateForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // Both checks are needed. The pattern rejects other forms the ISO parser accepts, and the
    // parser rejects impossible dates such as 2023-02-30 that match the pattern. "2100-01-01"
    // parses but fails the year check. Every failure returns a default QDate, which is invalid.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!kDateForm.match(text).hasMatch() || !date.isValid() || date.year() < 1970
        || date.year() > 2099)
        return {};
    return date;
}

// "program", or the special mode's name.
std::string ModeName(const TimeSlot& slot)
{
    // Program slots are called "program"; every other kind takes its text from SlotText.
    return slot.kind() == SlotMode::Program ? "program" : SlotText(slot);
}

// The program number 1..32 of a slot that runs a program; nothing for a mode or a program
// byte that names no program.
std::optional<int> ProgramNumber(const TimeSlot& slot)
{
    // The program byte is 0-based, so byte 0 gives program 1. Any byte at or above
    // layout::kMaxPrograms gives nothing.
    if (slot.kind() != SlotMode::Program || slot.program >= layout::kMaxPrograms)
        return std::nullopt;
    return slot.program + 1;
}

// offset turns 0-based values 1-based. ProgramNumber is already 1-based and passes 0, while the
// week and day plans pass 1. An absent value becomes JSON null.
Json NumberOrNull(const std::optional<int>& value, int offset)
{
    return value ? Json(*value + offset) : Json(nullptr);
}

void PrintJsonReport(QTextStream& out, const ScheduleRequest& request, const DaySchedule& schedule)
{
    Json slotList = Json::array();
    // The slot index is printed 1-based. The start is given both as text and as raw seconds.
    for (const auto& slot : schedule.slotsInUse)
        slotList.push_back({{"slot", slot.index + 1},
                            {"start", TimeOfDayText(slot.start)},
                            {"start_seconds", slot.start},
                            {"mode", ModeName(slot)},
                            {"program", NumberOrNull(ProgramNumber(slot), 0)}});
    PrintJson(out, {
                       {"ring", request.ring},
                       {"date", request.date.toString(Qt::ISODate)},
                       {"week", schedule.position.week},
                       {"week_plan", NumberOrNull(schedule.weekPlan, 1)},
                       {"weekday", schedule.position.weekday},
                       {"day_plan", NumberOrNull(schedule.dayPlan, 1)},
                       {"slots", slotList},
                   });
}

// The 0-based plan is printed 1-based, or "none" when the date has no plan.
QString PlanText(const std::optional<int>& plan)
{
    return plan ? QString::number(*plan + 1) : QStringLiteral("none");
}

QString RunText(const TimeSlot& slot)
{
    if (slot.kind() != SlotMode::Program)
        return QString::fromStdString(ModeName(slot));
    return QStringLiteral("program %1").arg(slot.program + 1);
}

// Prints a header line, one line per slot in use, and a closing line when the day begins in a slot
// carried over from the day before.
void PrintTable(QTextStream& out, const ScheduleRequest& request, const DaySchedule& schedule)
{
    // position.weekday indexes this array directly, so it must lie in 0..6, with 0 as Sunday as
    // the summary states.
    static const char* const kWeekdays[layout::kDaysPerWeek] = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    out << "ring " << request.ring << ", " << request.date.toString(Qt::ISODate) << ": week "
        << schedule.position.week << ", week plan " << PlanText(schedule.weekPlan) << ", weekday "
        << schedule.position.weekday << " (" << kWeekdays[schedule.position.weekday]
        << "), day plan " << PlanText(schedule.dayPlan) << Qt::endl;
    for (const auto& slot : schedule.slotsInUse)
        out << "slot " << qSetFieldWidth(2) << slot.index + 1 << qSetFieldWidth(0) << "  "
            << QString::fromStdString(TimeOfDayText(slot.start)) << "  " << RunText(slot)
            << Qt::endl;
    // Only the front band is checked. When it carries over from the previous day, the line tells
    // until when that day's slot runs and which day plan and slot it comes from, both 1-based.
    if (!schedule.bands.empty() && schedule.bands.front().fromPreviousDay) {
        const auto& band = schedule.bands.front();
        out << "until " << QString::fromStdString(TimeOfDayText(band.to)) << ": "
            << RunText(band.slot) << ", slot " << band.slot.index + 1 << " of day plan "
            << band.dayPlan + 1 << " from the day before" << Qt::endl;
    }
}

int RunSchedule(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    // The ring option is required and range-checked, so the default 0 is only a fallback. The date
    // is checked by DateOf and rejected as a usage error before the file is opened.
    const ScheduleRequest request{line.arguments()[0], line.optionNumber("ring", 0),
                                  DateOf(line.optionText("date"))};
    if (!request.date.isValid())
        return line.usageError(QStringLiteral("--date %1 is not a date YYYY-MM-DD in 1970..2099")
                                   .arg(line.optionText("date")),
                               err);
    auto store = OpenProjectForCli(request.path, err);
    if (!store)
        return kExitFileError;
    // RingOfProject prints its own reason on err when the project has no ring R.
    const auto* ring = RingOfProject(*store, request.ring, request.path, err);
    if (!ring)
        return kExitFileError;
    // The schedule is computed once and handed unchanged to whichever printer is chosen.
    const auto schedule = ScheduleOfDay(ring->project, CalendarDate(request.date));
    if (line.optionSet("json"))
        PrintJsonReport(out, request, schedule);
    else
        PrintTable(out, request, schedule);
    return kExitOk;
}

} // namespace
