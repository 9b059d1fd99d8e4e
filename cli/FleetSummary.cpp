/*
 * Turns the results of a fleet run into what the fleet command prints: a padded text table for
 * people, a JSON array for scripts, the progress line and the overall verdict. FleetTable and
 * FleetJson read the same fields of each FleetResult, with the status passed through StatusWord,
 * so the table and the JSON agree row for row. The progress text is built only from counts, so the
 * caller can redraw it after each controller without keeping the results.
 */
#include "cli/FleetSummary.h"

// Qt
#include <QStringList>

// Std
#include <algorithm>
#include <array>

namespace {

constexpr int kColumns = 5;

// Milliseconds are shown as seconds with three decimals: 1234 becomes "1.234 s".
QString SecondsText(qint64 milliseconds)
{
    return QStringLiteral("%1 s").arg(double(milliseconds) / 1000.0, 0, 'f', 3);
}

std::array<QString, kColumns> Cells(const FleetResult& result)
{
    return {QString::fromStdString(result.entry.name),
            QString::fromStdString(result.entry.link.text), StatusWord(result.outcome.status),
            SecondsText(result.elapsedMs), result.outcome.detail};
}

// "1 ошибка", "2 ошибки", "5 ошибок", "11 ошибок", "21 ошибка".
QString ErrorCount(int count)
{
    // Russian plural forms depend on the last one and two digits. 21 has last 1 and lastTwo 21,
    // giving "ошибка". 112 has last 2 but lastTwo 12, giving "ошибок". 3 gives "ошибки".
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("%1 ошибка").arg(count);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 ошибки").arg(count);
    return QStringLiteral("%1 ошибок").arg(count);
}

} // namespace

QString FleetTable(const std::vector<FleetResult>& results)
{
    std::vector<std::array<QString, kColumns>> rows{
        {QStringLiteral("name"), QStringLiteral("link"), QStringLiteral("result"),
         QStringLiteral("time"), QStringLiteral("detail")}};
    for (const auto& result : results)
        rows.push_back(Cells(result));
    // Widths include the header row, so no column is narrower than its title.
    std::array<qsizetype, kColumns> widths{};
    for (const auto& row : rows)
        for (int c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    QString table;
    for (const auto& row : rows) {
        QStringList cells;
        // The time column, index 3, is right-justified so the seconds line up. The last column,
        // detail, is never padded.
        for (int c = 0; c + 1 < kColumns; ++c)
            cells << (c == 3 ? row[c].rightJustified(widths[c]) : row[c].leftJustified(widths[c]));
        cells << row[kColumns - 1];
        QString line = cells.join(QStringLiteral("  "));
        // Padding before an empty detail leaves trailing spaces, and these are cut from every
        // line.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        table += line + QLatin1Char('\n');
    }
    return table;
}

Json FleetJson(const std::vector<FleetResult>& results)
{
    Json rows = Json::array();
    for (const auto& result : results) {
        Json row{{"name", result.entry.name},
                 {"link", result.entry.link.text},
                 {"result", StatusWord(result.outcome.status)},
                 {"ms", result.elapsedMs},
                 {"detail", result.outcome.detail}};
        // The action's own fields are merged after the common ones. A key the action also sets,
        // such as "detail", takes the action's value.
        row.update(result.outcome.data);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString FleetProgressText(int done, int total, int failed)
{
    QString text = QStringLiteral("%1/%2 готово").arg(done).arg(total);
    if (failed > 0)
        text += QStringLiteral(", ") + ErrorCount(failed);
    return text;
}

bool FleetSucceeded(const std::vector<FleetResult>& results)
{
    return std::all_of(results.begin(), results.end(), [](const FleetResult& result) {
        return result.outcome.status == FleetStatus::Ok;
    });
}
