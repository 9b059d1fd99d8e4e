/*
 * Reads the fleet inventory, a CSV text whose header begins name,link,project,tags, into entries
 * and per-line problems, and picks entries by name or tag. CsvReader hands out one record at a
 * time and tracks the line each record starts on, even when quoted fields span lines.
 * ParseInventory skips a leading byte order mark and blank lines, stops at a bad header, and
 * otherwise checks each row's name and link. It reports at most one problem per row and keeps
 * reading the following rows. SelectEntries and UnmatchedWords use the same exact match against a
 * name or any tag.
 */
#include "fleet/Inventory.h"

// lib
#include "controller/Communic.h"

// Std
#include <algorithm>
#include <charconv>
#include <map>

namespace fleet {

namespace {

// The header may carry further columns after these four; nothing reads them.
constexpr std::string_view kHeader[] = {"name", "link", "project", "tags"};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One record of the CSV text: fields split at commas, quoted fields taken whole (commas, line
// breaks and doubled quotes inside), spaces around unquoted fields dropped.
struct Record {
    int line = 0;
    std::vector<std::string> fields;
    std::string problem;
};

// Only spaces and tabs are cut, and text of nothing else comes back empty. Example: " a b\t" gives
// "a b".
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

class CsvReader {
public:
    explicit CsvReader(std::string_view text)
        : m_text(text)
    {
    }

    [[nodiscard]] bool atEnd() const { return m_at >= m_text.size(); }

    // A record always holds at least one field. An empty line yields one empty field, which
    // IsBlank then counts as blank.
    Record Next()
    {
        Record record;
        record.line = m_line;
        std::string field;
        bool quoted = false;
        while (true) {
            const bool end = atEnd() || m_text[m_at] == '\n' || m_text[m_at] == '\r';
            if (end || m_text[m_at] == ',') {
                record.fields.push_back(quoted ? field : std::string(Trimmed(field)));
                field.clear();
                quoted = false;
                if (end) {
                    SkipLineEnd();
                    return record;
                }
                ++m_at;
                continue;
            }
            // A quote opens a quoted field only before any other text of the field, spaces aside.
            // Elsewhere it is kept as a plain character, so a"b stays a"b.
            if (m_text[m_at] == '"' && Trimmed(field).empty() && !quoted) {
                if (!ReadQuoted(field, record))
                    return record;
                quoted = true;
                continue;
            }
            // Anything after a closing quote other than a comma or a line end refuses the record,
            // a space included, and the rest of its line is skipped.
            if (quoted) {
                record.problem = "text after the closing quote of a field";
                SkipToLineEnd();
                return record;
            }
            field += m_text[m_at++];
        }
    }

private:
    // Reads a quoted field from its opening quote to its closing one.
    bool ReadQuoted(std::string& field, Record& record)
    {
        field.clear();
        ++m_at;
        while (!atEnd()) {
            const char c = m_text[m_at++];
            // A doubled quote inside stands for one quote; a single one closes the field.
            if (c == '"') {
                if (atEnd() || m_text[m_at] != '"')
                    return true;
                ++m_at;
            } else if (c == '\n') {
                // Line breaks inside the field advance the count, so the next record's line number
                // matches the text.
                ++m_line;
            }
            field += c;
        }
        // The unclosed quote has consumed the rest of the text, so reading ends after this record.
        record.problem = "a quoted field is not closed";
        return false;
    }

    void SkipLineEnd()
    {
        if (!atEnd() && m_text[m_at] == '\r')
            ++m_at;
        if (!atEnd() && m_text[m_at] == '\n')
            ++m_at;
        ++m_line;
    }

    void SkipToLineEnd()
    {
        while (!atEnd() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
            ++m_at;
        SkipLineEnd();
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
};

bool IsBlank(const Record& record)
{
    // A line of only spaces is blank too, but a line such as "," has two fields and counts as a
    // row.
    return record.problem.empty() && record.fields.size() == 1 && record.fields[0].empty();
}

std::vector<std::string> SplitTags(std::string_view text)
{
    std::vector<std::string> tags;
    // Tags are split at semicolons and trimmed, and empty ones are dropped. Example: " a; ;b;"
    // gives a and b.
    while (!text.empty()) {
        const auto semicolon = text.find(';');
        const auto tag = Trimmed(text.substr(0, semicolon));
        if (!tag.empty())
            tags.emplace_back(tag);
        text =
            semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon + 1);
    }
    return tags;
}

// The name becomes a file name of download and journal: nothing that leaves the output folder or
// that a file system refuses.
bool IsFileName(std::string_view name)
{
    if (name == "." || name == "..")
        return false;
    // Bytes from 0x80 up pass, so names in UTF-8 are allowed.
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F
               || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    });
}

// Why the name cannot be used, or nothing; a usable name is remembered with its line.
std::string NameProblem(const std::string& name, int line, std::map<std::string, int>& nameLines)
{
    if (name.empty())
        return "the row has no name";
    if (!IsFileName(name))
        return "the name \"" + name
               + "\" cannot be a file name (no / \\ : * ? \" < > | or control characters)";
    // A duplicate is reported against the first line that used the name. The name is remembered
    // here even when the row is then refused for its link.
    if (const auto [at, added] = nameLines.emplace(name, line); !added)
        return "the name \"" + name + "\" is already on line " + std::to_string(at->second);
    return {};
}

std::string HeaderProblem(const Record& header)
{
    if (!header.problem.empty())
        return header.problem;
    // Columns after the fourth are allowed, but the four names must match exactly, case included.
    const bool matches =
        header.fields.size() >= std::size(kHeader)
        && std::equal(std::begin(kHeader), std::end(kHeader), header.fields.begin());
    return matches ? std::string{} : "the header must begin with name,link,project,tags";
}

} // namespace

std::optional<ControllerLink> ParseControllerLink(std::string_view text)
{
    ControllerLink link;
    link.text = text;
    if (text.starts_with("serial:")) {
        link.udp = false;
        link.device = text.substr(7);
        if (link.device.empty())
            return std::nullopt;
        return link;
    }
    if (!text.starts_with("udp:"))
        return std::nullopt;
    const auto hostAndPort = text.substr(4);
    // The last colon splits host from port. For "udp:H:502" the host text is "H" and the port text
    // is "502".
    const auto colon = hostAndPort.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto address = ParseDecimalAddress(hostAndPort.substr(0, colon));
    const auto portText = hostAndPort.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The port text must be read whole by from_chars and lie in 1..65535, so "udp:H:" and
    // "udp:H:0" are refused.
    if (!address || portText.empty() || error != std::errc{}
        || end != portText.data() + portText.size() || port == 0 || port > 65535)
        return std::nullopt;
    link.address = *address;
    link.port = static_cast<std::uint16_t>(port);
    return link;
}

Inventory ParseInventory(std::string_view text)
{
    if (text.starts_with(kUtf8Mark))
        text.remove_prefix(kUtf8Mark.size());
    Inventory inventory;
    CsvReader reader(text);
    Record header;
    // Leading blank lines are passed over to find the header. A text of only blank lines ends with
    // a blank header, which HeaderProblem refuses.
    do
        header = reader.Next();
    while (IsBlank(header) && !reader.atEnd());
    if (const auto problem = HeaderProblem(header); !problem.empty()) {
        // With a bad header no row is read, so the header's problem is the only one.
        inventory.problems.push_back({header.line, problem});
        return inventory;
    }

    std::map<std::string, int> nameLines;
    while (!reader.atEnd()) {
        Record record = reader.Next();
        if (IsBlank(record))
            continue;
        const auto problem = [&](std::string why) {
            inventory.problems.push_back({record.line, std::move(why)});
        };
        if (!record.problem.empty()) {
            problem(record.problem);
            continue;
        }
        // Missing trailing columns read as empty. A row with only a name gets an empty link and is
        // refused for it.
        record.fields.resize(std::max(record.fields.size(), std::size(kHeader)));
        const auto link = ParseControllerLink(record.fields[1]);
        InventoryEntry entry;
        entry.line = record.line;
        entry.name = record.fields[0];
        std::string why = NameProblem(entry.name, record.line, nameLines);
        if (why.empty() && !link)
            why = "the link \"" + record.fields[1]
                  + "\" is neither udp:HOST:PORT (HOST four decimal groups, PORT 1..65535) nor "
                    "serial:DEVICE";
        if (!why.empty()) {
            problem(std::move(why));
            continue;
        }
        entry.link = *link;
        entry.project = record.fields[2];
        entry.tags = SplitTags(record.fields[3]);
        inventory.entries.push_back(std::move(entry));
    }
    return inventory;
}

namespace {

bool EntryMatches(const InventoryEntry& entry, const std::string& word)
{
    return entry.name == word
           || std::find(entry.tags.begin(), entry.tags.end(), word) != entry.tags.end();
}

} // namespace

std::vector<InventoryEntry> SelectEntries(const std::vector<InventoryEntry>& entries,
                                          const std::vector<std::string>& words)
{
    // No words select every entry. Otherwise each entry appears once, in inventory order, if any
    // word equals its name or one of its tags.
    if (words.empty())
        return entries;
    std::vector<InventoryEntry> selected;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(selected),
                 [&words](const InventoryEntry& entry) {
                     return std::any_of(words.begin(), words.end(), [&entry](const auto& word) {
                         return EntryMatches(entry, word);
                     });
                 });
    return selected;
}

std::vector<std::string> UnmatchedWords(const std::vector<InventoryEntry>& entries,
                                        const std::vector<std::string>& words)
{
    // Words are kept in the given order, repeats included, so each can be reported as matching
    // nothing.
    std::vector<std::string> unmatched;
    std::copy_if(words.begin(), words.end(), std::back_inserter(unmatched),
                 [&entries](const std::string& word) {
                     return std::none_of(
                         entries.begin(), entries.end(),
                         [&word](const auto& entry) { return EntryMatches(entry, word); });
                 });
    return unmatched;
}

} // namespace fleet
