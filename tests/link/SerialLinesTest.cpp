// lib
#include "controller/SerialLines.h"

// Std
#include <gtest/gtest.h>

namespace {

// Feeds each piece in turn to one splitter and collects every line it completes, so a line split
// across pieces must still come out whole.
std::vector<std::string> LinesOf(const std::vector<std::string_view>& pieces)
{
    SerialLines splitter;
    std::vector<std::string> lines;
    for (const auto piece : pieces)
        for (auto& line : splitter.Add(piece))
            lines.push_back(std::move(line));
    return lines;
}

// Answers as they come: a leading empty line, an answer, an error, an answer without its end.
constexpr std::string_view kStream = "\r\nSUCCESS:12345\r\nERROR: bad\r\nSUCCESS:0A";
// Each line keeps the carriage return before its newline, and the unfinished "SUCCESS:0A" at the
// end gives no line.
const std::vector<std::string> kLines = {"\r", "SUCCESS:12345\r", "ERROR: bad\r"};

TEST(SerialLines, EverySplitIntoTwoOrThreeReadsGivesTheSameLines)
{
    ASSERT_EQ(LinesOf({kStream}), kLines);
    // a and b run over every cut, including both ends, so empty pieces are fed too. The loops
    // cover each way of splitting the stream into two or three reads.
    for (std::size_t a = 0; a <= kStream.size(); ++a) {
        EXPECT_EQ(LinesOf({kStream.substr(0, a), kStream.substr(a)}), kLines) << "cut at " << a;
        for (std::size_t b = a; b <= kStream.size(); ++b)
            EXPECT_EQ(LinesOf({kStream.substr(0, a), kStream.substr(a, b - a), kStream.substr(b)}),
                      kLines)
                << "cut at " << a << " and " << b;
    }
}

TEST(SerialLines, AnUnfinishedLineIsPendingAndBounded)
{
    SerialLines splitter;
    EXPECT_TRUE(splitter.Add("SUCCESS:0A").empty());
    EXPECT_TRUE(splitter.pending());
    EXPECT_EQ(splitter.Add("B\n"), std::vector<std::string>{"SUCCESS:0AB"});
    EXPECT_FALSE(splitter.pending());

    // A line three times kMaxLine long gives nothing until its newline, then one line cut to
    // kMaxLine characters, so the pending text stays bounded.
    const std::string endless(3 * SerialLines::kMaxLine, 'x');
    EXPECT_TRUE(splitter.Add(endless).empty());
    const auto lines = splitter.Add("\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), SerialLines::kMaxLine);
}

} // namespace
