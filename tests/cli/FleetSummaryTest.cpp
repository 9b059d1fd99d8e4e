// lib
#include "cli/FleetSummary.h"
#include "cli/JsonKeys.h"

// Std
#include <gtest/gtest.h>

namespace {

// Builds a result with just the fields the summary reads: name, link text, status with its detail
// and extra data, and the elapsed time.
FleetResult Result(const char* name, const char* link, FleetStatus status, qint64 ms,
                   const char* detail, Json data = Json::object())
{
    FleetResult result;
    result.entry.name = name;
    result.entry.link.text = link;
    result.outcome = {status, QString::fromUtf8(detail), std::move(data)};
    result.elapsedMs = ms;
    return result;
}

} // namespace

// Russian plural forms: 1 and 21 take "ошибка"; 2 to 4 and 22 take "ошибки"; 0 and 5 to 20,
// including 11 and 12, as well as 111, take "ошибок". With no failures the error count is left
// out.
TEST(FleetSummaryTest, TheProgressLineCountsErrorsInRussian)
{
    struct Case {
        int failed;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{{0, "7/40 готово"},
                                                     {1, "7/40 готово, 1 ошибка"},
                                                     {2, "7/40 готово, 2 ошибки"},
                                                     {4, "7/40 готово, 4 ошибки"},
                                                     {5, "7/40 готово, 5 ошибок"},
                                                     {11, "7/40 готово, 11 ошибок"},
                                                     {12, "7/40 готово, 12 ошибок"},
                                                     {21, "7/40 готово, 21 ошибка"},
                                                     {22, "7/40 готово, 22 ошибки"},
                                                     {111, "7/40 готово, 111 ошибок"}})
        EXPECT_EQ(FleetProgressText(7, 40, c.failed).toStdString(), c.text);
}

TEST(FleetSummaryTest, TheTableAlignsItsColumns)
{
    const std::vector<FleetResult> results{
        Result("north", "udp:10.0.0.1:11990", FleetStatus::Ok, 31, "loaded"),
        Result("Ленина", "serial:COM3", FleetStatus::Failed, 12345, "")};
    // Columns are padded to the widest cell plus two spaces, counted in characters, so the
    // six-letter Cyrillic name aligns. Time is right-aligned in seconds with three decimals, e.g.
    // 12345 ms is "12.345 s". An empty detail leaves no trailing spaces.
    EXPECT_EQ(FleetTable(results).toStdString(),
              "name    link                result      time  detail\n"
              "north   udp:10.0.0.1:11990  ok       0.031 s  loaded\n"
              "Ленина  serial:COM3         failed  12.345 s\n");
}

TEST(FleetSummaryTest, JsonHasOneObjectPerControllerWithTheActionsFields)
{
    const std::vector<FleetResult> results{
        Result("a", "serial:COM1", FleetStatus::Differs, 5, "1 difference(s)",
               Json{{"differences", Json::array({1})}}),
        Result("b", "serial:COM2", FleetStatus::Refused, 0, "no")};
    // Each object's fixed fields come first, in a set order, followed by the outcome's own data
    // keys; statuses are lowercase words.
    const Json json = FleetJson(results);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(JsonKeys(json[0]),
              (std::vector<std::string>{"name", "link", "result", "ms", "detail", "differences"}));
    EXPECT_EQ(json[0]["result"], "differs");
    EXPECT_EQ(json[0]["ms"], 5);
    EXPECT_EQ(json[1]["result"], "refused");
    // A fleet with differs or refused results does not succeed; a single ok result does, and so
    // does an empty list.
    EXPECT_FALSE(FleetSucceeded(results));
    EXPECT_TRUE(FleetSucceeded({Result("a", "serial:COM1", FleetStatus::Ok, 1, "")}));
    EXPECT_TRUE(FleetSucceeded({}));
}
