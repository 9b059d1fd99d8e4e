#pragma once

// Qt
#include <QDate>

// Std
#include <chrono>

// A valid QDate as the date type of the schedule chain.
[[nodiscard]] inline std::chrono::year_month_day CalendarDate(const QDate& date)
{
    using namespace std::chrono;
    return year{date.year()} / month{static_cast<unsigned>(date.month())}
           / day{static_cast<unsigned>(date.day())};
}
