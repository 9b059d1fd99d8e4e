#include "cli/ClockOption.h"

// lib
#include "qt/ClockText.h"

std::optional<QDateTime> ClockOptionTime(const CommandLine& line, QTextStream& err)
{
    const QString set = line.optionText("set");
    const auto time = ParseClockText(set);
    if (!time) {
        line.usageError(QStringLiteral("--set %1: expected now or DD.MM.YYYY-HH:MM:SS, a date and "
                                       "time that exist")
                            .arg(set),
                        err);
        return std::nullopt;
    }
    // The controller would refuse it, or worse keep a year its chip reads back as another.
    if (!InClockYears(*time)) {
        line.usageError(QStringLiteral("--set %1: the controller's clock keeps the years %2..%3")
                            .arg(set)
                            .arg(kClockFirstYear)
                            .arg(kClockLastYear),
                        err);
        return std::nullopt;
    }
    return time;
}
