// The schedule of one date: year plan -> week plan -> day plan, and the day's slots.

// lib
#include "cli/Command.h"
#include "model/ProjectStore.h"
#include "plans/CalendarDate.h"
#include "plans/Schedule.h"

// Qt
#include <QRegularExpression>

// Std
#include <nlohmann/json.hpp>

namespace {

int RunSchedule(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kSchedule{
    "schedule", "IN --ring R --date YYYY-MM-DD [--json]",
    "what ring R (1..4) runs on the date (1970..2099): week (weeks begin on Sunday, week 1 holds "
    "1 January), week plan, weekday (0 = Sunday), day plan and its slots",
    &RunSchedule};
const CommandRegistration kRegisterSchedule(kSchedule);

struct ScheduleRequest {
    QString path;
    int ring = 0;
    QDate date;
    bool json = false;
};

// Reads the arguments; false on a usage error.
bool ParseRequest(QStringList args, ScheduleRequest& request)
{
    request.json = args.removeAll(QStringLiteral("--json")) > 0;
    auto take = [&args](const QString& option, QString& value) {
        const auto at = args.indexOf(option);
        if (at < 0 || at + 1 >= args.size())
            return false;
        value = args[at + 1];
        args.remove(at, 2);
        return true;
    };
    QString ring, date;
    if (!take(QStringLiteral("--ring"), ring) || !take(QStringLiteral("--date"), date)
        || args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return false;
    bool ok = false;
    request.ring = ring.toInt(&ok);
    if (!ok || request.ring < 1 || request.ring > layout::kMaxRings)
        return false;
    // Exactly YYYY-MM-DD: the ISO parser alone would also take other forms.
    static const QRegularExpression kDateForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    request.date = QDate::fromString(date, Qt::ISODate);
    if (!kDateForm.match(date).hasMatch() || !request.date.isValid() || request.date.year() < 1970
        || request.date.year() > 2099)
        return false;
    request.path = args[0];
    return true;
}

// "program", or the special mode's name.
std::string ModeName(const TimeSlot& slot)
{
    return slot.kind() == SlotMode::Program ? "program" : SlotText(slot);
}

// The program number 1..32 of a slot that runs a program; nothing for a mode or a program
// byte that names no program.
std::optional<int> ProgramNumber(const TimeSlot& slot)
{
    if (slot.kind() != SlotMode::Program || slot.program >= layout::kMaxPrograms)
        return std::nullopt;
    return slot.program + 1;
}

template <typename T>
nlohmann::ordered_json NumberOrNull(const std::optional<T>& value, int offset)
{
    return value ? nlohmann::ordered_json(*value + offset) : nlohmann::ordered_json(nullptr);
}

void PrintJson(QTextStream& out, const ScheduleRequest& request, const DaySchedule& schedule)
{
    nlohmann::ordered_json slotList = nlohmann::ordered_json::array();
    for (const auto& slot : schedule.slotsInUse)
        slotList.push_back({{"slot", slot.index + 1},
                            {"start", TimeOfDayText(slot.start)},
                            {"start_seconds", slot.start},
                            {"mode", ModeName(slot)},
                            {"program", NumberOrNull(ProgramNumber(slot), 0)}});
    const nlohmann::ordered_json report = {
        {"ring", request.ring},
        {"date", request.date.toString(Qt::ISODate).toStdString()},
        {"week", schedule.position.week},
        {"week_plan", NumberOrNull(schedule.weekPlan, 1)},
        {"weekday", schedule.position.weekday},
        {"day_plan", NumberOrNull(schedule.dayPlan, 1)},
        {"slots", slotList},
    };
    out << QString::fromStdString(report.dump()) << Qt::endl;
}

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

void PrintTable(QTextStream& out, const ScheduleRequest& request, const DaySchedule& schedule)
{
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
    if (!schedule.bands.empty() && schedule.bands.front().fromPreviousDay) {
        const auto& band = schedule.bands.front();
        out << "until " << QString::fromStdString(TimeOfDayText(band.to)) << ": "
            << RunText(band.slot) << ", slot " << band.slot.index + 1 << " of day plan "
            << band.dayPlan + 1 << " from the day before" << Qt::endl;
    }
}

int RunSchedule(const QStringList& args, QTextStream& out, QTextStream& err)
{
    ScheduleRequest request;
    if (!ParseRequest(args, request))
        return UsageError(kSchedule, err);
    auto store = OpenProjectForCli(request.path, err);
    if (!store)
        return kExitFileError;
    const auto* ring = RingOfProject(*store, request.ring, request.path, err);
    if (!ring)
        return kExitFileError;
    const auto schedule = ScheduleOfDay(ring->project, CalendarDate(request.date));
    if (request.json)
        PrintJson(out, request, schedule);
    else
        PrintTable(out, request, schedule);
    return kExitOk;
}

} // namespace
