// lib
#include "fleet/Inventory.h"

// Std
#include <gtest/gtest.h>

using fleet::ParseInventory;

namespace {

// Collects the entry names in their order, so the results of a selection can be compared as an
// ordered list.
std::vector<std::string> Names(const std::vector<fleet::InventoryEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(InventoryTest, ReadsEveryColumnOfEveryRow)
{
    const auto inventory = ParseInventory(
        "\xEF\xBB\xBFname,link,project,tags,owner\r\n"
        "north , udp:169.254.016.001:11990 , projects/north.virm , corridor; a ;;,Ivanov\r\n"
        "\r\n"
        "\"Ленина, 5\",serial:/dev/ttyUSB0,\"/abs/with \"\"quote\"\".virm\",\n"
        "two,serial:COM3,\"multi\nline.virm\"\n"
        "east,udp:10.0.0.7:1,,\n");
    // A single problem anywhere fails the test and prints its text.
    ASSERT_TRUE(inventory.problems.empty()) << inventory.problems.front().text;
    ASSERT_EQ(inventory.entries.size(), 4u);

    const auto& north = inventory.entries[0];
    EXPECT_EQ(north.line, 2);
    EXPECT_EQ(north.name, "north");
    EXPECT_TRUE(north.link.udp);
    // Leading zeros in an octet are read as decimal, so 016 becomes 16.
    EXPECT_EQ(north.link.address, (std::array<std::uint8_t, 4>{169, 254, 16, 1}));
    EXPECT_EQ(north.link.port, 11990);
    // The text keeps the link exactly as written, with its leading zeros.
    EXPECT_EQ(north.link.text, "udp:169.254.016.001:11990");
    EXPECT_EQ(north.project, "projects/north.virm");
    // Tags are split on semicolons and trimmed, and empty tags are dropped.
    EXPECT_EQ(north.tags, (std::vector<std::string>{"corridor", "a"}));

    const auto& lenina = inventory.entries[1];
    EXPECT_EQ(lenina.line, 4);
    EXPECT_EQ(lenina.name, "Ленина, 5");
    EXPECT_FALSE(lenina.link.udp);
    EXPECT_EQ(lenina.link.device, "/dev/ttyUSB0");
    EXPECT_EQ(lenina.project, "/abs/with \"quote\".virm");
    EXPECT_TRUE(lenina.tags.empty());

    // A row that lacks its last columns has no project and no tags; a quoted line break
    // belongs to the field, and the next row's line counts it.
    EXPECT_EQ(inventory.entries[2].line, 5);
    EXPECT_EQ(inventory.entries[2].link.device, "COM3");
    EXPECT_EQ(inventory.entries[2].project, "multi\nline.virm");
    EXPECT_EQ(inventory.entries[3].line, 7);
    EXPECT_EQ(inventory.entries[3].link.port, 1);
}

TEST(InventoryTest, EveryBadRowIsNamedByItsLine)
{
    struct Case {
        const char* row;
        const char* problem;
    };
    // Names may not contain a slash or a colon, or be "..". UDP links need four octets of at most
    // 255 and a port from 1 to 65535, in digits only. Serial links need a device. Any other
    // scheme, and an empty link, are rejected.
    const Case cases[] = {
        {",udp:1.2.3.4:5,,", "the row has no name"},
        {"a/b,udp:1.2.3.4:5,,", "the name \"a/b\" cannot be a file name"},
        {"..,udp:1.2.3.4:5,,", "the name \"..\" cannot be a file name"},
        {"a:b,udp:1.2.3.4:5,,", "cannot be a file name"},
        {"x,udp:1.2.3.4,,", "the link \"udp:1.2.3.4\" is neither"},
        {"x,udp:1.2.3.256:5,,", "is neither"},
        {"x,udp:1.2.3.4:0,,", "is neither"},
        {"x,udp:1.2.3.4:65536,,", "is neither"},
        {"x,udp:1.2.3.4:5x,,", "is neither"},
        {"x,serial:,,", "is neither"},
        {"x,tcp:1.2.3.4:5,,", "is neither"},
        {"x,,,", "the link \"\" is neither"},
        {"\"x\"y,udp:1.2.3.4:5,,", "text after the closing quote of a field"},
        {"x,\"udp:1.2.3.4:5", "a quoted field is not closed"},
    };
    for (const auto& c : cases) {
        const auto inventory = ParseInventory(
            std::string("name,link,project,tags\nfine,serial:COM1\n") + c.row + "\n");
        ASSERT_EQ(inventory.problems.size(), 1u) << c.row;
        EXPECT_EQ(inventory.problems[0].line, 3) << c.row;
        EXPECT_NE(inventory.problems[0].text.find(c.problem), std::string::npos)
            << c.row << ": " << inventory.problems[0].text;
    }
}

TEST(InventoryTest, ANameTakenTwiceAndABadHeaderAreProblems)
{
    // The second use of a name is the problem, and its message cites the line where the name first
    // appeared.
    auto inventory = ParseInventory("name,link,project,tags\na,serial:COM1\nb,serial:COM2\n"
                                    "a,serial:COM3\n");
    ASSERT_EQ(inventory.problems.size(), 1u);
    EXPECT_EQ(inventory.problems[0].line, 4);
    EXPECT_EQ(inventory.problems[0].text, "the name \"a\" is already on line 2");

    // Empty text, too few columns, columns in the wrong order and a semicolon-separated header all
    // give the same single header problem.
    for (const char* text :
         {"", "name,link,project\n", "link,name,project,tags\n", "\n\nname;link;project;tags\n"}) {
        inventory = ParseInventory(text);
        ASSERT_EQ(inventory.problems.size(), 1u) << text;
        EXPECT_EQ(inventory.problems[0].text, "the header must begin with name,link,project,tags");
    }
    EXPECT_EQ(ParseInventory("\n\nname;link\n").problems[0].line, 3);
    // A header with no rows is valid here, with no entries and no problems. The command-line tests
    // treat that case as an error of its own.
    EXPECT_TRUE(ParseInventory("name,link,project,tags\n").entries.empty());
    EXPECT_TRUE(ParseInventory("name,link,project,tags\n").problems.empty());
}

TEST(InventoryTest, OnlySelectsByNameOrTagAndNamesWordsThatMatchNothing)
{
    const auto entries = ParseInventory("name,link,project,tags\n"
                                        "a,serial:COM1,,north;x\n"
                                        "b,serial:COM2,,south\n"
                                        "c,serial:COM3,,north\n")
                             .entries;
    // An empty word list selects every entry. Otherwise a word matches a name or a tag, and the
    // result keeps inventory order without repeats, whatever order the words come in.
    EXPECT_EQ(Names(fleet::SelectEntries(entries, {})), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Names(fleet::SelectEntries(entries, {"north"})),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Names(fleet::SelectEntries(entries, {"c", "b"})),
              (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Names(fleet::SelectEntries(entries, {"north", "a"})),
              (std::vector<std::string>{"a", "c"}));
    // A word counts as matched if it is any entry's name or tag; x is a tag of a. Unmatched words
    // come back in the order they were given.
    EXPECT_TRUE(fleet::UnmatchedWords(entries, {"a", "south", "x"}).empty());
    EXPECT_EQ(fleet::UnmatchedWords(entries, {"a", "nrth", "d"}),
              (std::vector<std::string>{"nrth", "d"}));
}
