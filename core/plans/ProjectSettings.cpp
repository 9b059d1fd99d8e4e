/*
 * Converts between the entries of the project settings window and what is stored: the link
 * settings record and the project blocks of the ring store. ProjectSettingsOf fills the entries.
 * ProjectSettingsRefusal and SyncShiftWarning judge them before saving, and LinkRecordFrom and
 * TakeOverProjectSettings write them back. The description moves between shown text and stored
 * bytes through DescriptionField and DescriptionLines, and between bytes and the block's fixed
 * field through WriteDescription and DescriptionOf. The current ring's project block is edited in
 * store.current(), and the other rings through store.slot(r).
 */
#include "plans/ProjectSettings.h"

// lib
#include "editor/Takts.h"
#include "params/WholeNumber.h"
#include "safety/Verifier.h"

// Std
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using namespace layout;

// A whole number that a 32-bit integer holds; longer rows of digits are no number here.
std::optional<std::int32_t> Int32Of(std::string_view text)
{
    // The parsed value is range-checked before the cast, so "3000000000" gives nothing rather than
    // a wrapped number.
    const auto number = ParseWholeNumber(text);
    if (!number || *number < std::numeric_limits<std::int32_t>::min()
        || *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

// The largest value of a 16-bit field.
constexpr long long kMaxU16 = std::numeric_limits<std::uint16_t>::max();
constexpr long long kMinControllerPort = 1;

void WriteSync(ProjectBlock& block, const RingSyncEntry& entry)
{
    // The flag is written whatever the shift holds. A shift that is no number, or lies beyond
    // 0..65535, leaves the stored 16-bit shift as it was, so "abc" keeps the old shift while the
    // on/off choice still takes effect.
    block[project::kSyncFlag] = entry.on ? 1 : 0;
    const auto shift = ParseWholeNumber(entry.shift);
    if (shift && *shift >= 0 && *shift <= kMaxU16)
        WriteU16(block, project::kSyncShift, static_cast<std::uint16_t>(*shift));
}

} // namespace

LinkEntries LinkEntriesOf(const Communic& record)
{
    // The port and time-out become decimal texts so the window can edit them as typed;
    // LinkRecordFrom parses them back.
    return {record.usesUdp(), record.comPort(), record.addressText(), std::to_string(record.port()),
            std::to_string(record.timeout())};
}

ProjectSettingsEntries ProjectSettingsOf(const ProjectStore& store, const Communic& record)
{
    ProjectSettingsEntries entries;
    entries.link = LinkEntriesOf(record);
    // Description, journal sources, GPS offset and extension blocks come from the current ring's
    // working image, while synchronisation is read for each ring through projectBlockOfRing.
    const auto& block = store.current().project;
    entries.description = DescriptionOf(block);
    for (std::size_t i = 0; i < kJournalSources.size(); ++i)
        entries.journal[i] = block[kJournalSources[i].offset] != 0;
    // The byte is read as signed, so a stored 0xF4 shows as -12.
    entries.gpsOffset = static_cast<std::int8_t>(block[project::kGpsOffset]);
    entries.ringCount = store.ringCount();
    // All kMaxRings rings are read, not just the ring count. TakeOverProjectSettings also writes
    // all of them, so the entries of rings beyond the count pass through unchanged.
    for (int r = 0; r < kMaxRings; ++r) {
        const auto& ring = store.projectBlockOfRing(r);
        entries.sync[r] = {ring[project::kSyncFlag] != 0,
                           std::to_string(ReadU16(ring, project::kSyncShift))};
    }
    entries.extensionBlocks = block[project::kExtensionBlocks];
    return entries;
}

std::optional<std::uint16_t> ControllerPortOf(std::string_view text)
{
    // "0" and "65536" give nothing, while "8080" gives 8080.
    const auto number = ParseWholeNumber(text);
    if (!number || *number < kMinControllerPort || *number > kMaxU16)
        return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

std::optional<std::string> ProjectSettingsRefusal(const ProjectSettingsEntries& entries)
{
    // Checks run in a fixed order and the first failure is returned: the address (only with
    // Ethernet), then the port (with USB too), then each ring's shift from ring 1 up.
    if (entries.link.ethernet && !StoredAddressText(entries.link.address))
        return "«IP-адрес»: нужны четыре десятичных числа от 0 до 255 через точку, например "
               "192.168.1.10";
    if (!ControllerPortOf(entries.link.port))
        return OutOfRangeText("Порт", kMinControllerPort, kMaxU16);
    for (int r = 0; r < kMaxRings; ++r) {
        const auto shift = ParseWholeNumber(entries.sync[r].shift);
        // A shift that is no number passes here, and WriteSync then keeps the stored one. Only a
        // number outside 0..65535, such as "-1" or "70000", refuses.
        if (shift && (*shift < 0 || *shift > kMaxU16))
            return OutOfRangeText("Сдвиг при синхронизации, c", 0, kMaxU16) + " (Кольцо "
                   + std::to_string(r + 1) + ')';
    }
    return std::nullopt;
}

std::optional<std::string> SyncShiftWarning(const ProjectStore& store,
                                            const ProjectSettingsEntries& entries)
{
    std::string warning;
    // Only rings in use are checked. The count is clamped to 1..kMaxRings, so a count of 0 still
    // checks ring 1.
    for (int r = 0; r < std::clamp(entries.ringCount, 1, kMaxRings); ++r) {
        const auto shift = ParseWholeNumber(entries.sync[r].shift);
        if (!entries.sync[r].on || !shift)
            continue;
        // The current ring's edits live in store.current(), not in its slot, so its plans and
        // programs are read from there.
        const RingImage& ring = r == store.currentRing() ? store.current() : store.slot(r);
        for (const int program : ProgramsRunByDayPlans(ring.project)) {
            // Example: a shift of 90 s against an 80 s cycle warns, while against a 120 s cycle it
            // does not.
            const int cycle = CycleLength(ring.project, ProgramBytes(ring.programs, program));
            if (cycle == 0 || *shift < cycle)
                continue; // a program without phases has no cycle to go round
            // Each case is a line of its own; '\n' goes only between cases, so the result has no
            // trailing line end.
            if (!warning.empty())
                warning += '\n';
            warning += "Кольцо " + std::to_string(r + 1) + ": сдвиг при синхронизации "
                       + std::to_string(*shift) + " с не меньше цикла программы "
                       + std::to_string(program + 1) + " (" + std::to_string(cycle) + " с)";
        }
    }
    if (warning.empty())
        return std::nullopt;
    return warning;
}

std::optional<Communic> LinkRecordFrom(const Communic& stored, const LinkEntries& entries)
{
    // All three entries are parsed before the record is touched, so nothing is set unless every
    // one is valid.
    const auto port = ControllerPortOf(entries.port);
    const auto timeout = Int32Of(entries.timeout);
    const auto address = StoredAddressText(entries.address);
    // The address must be valid only with Ethernet. With USB, an invalid or empty address is
    // ignored and the stored one is kept.
    if (!port || !timeout || (entries.ethernet && !address))
        return std::nullopt;
    // Starting from a copy of the stored record keeps every field the window does not edit.
    Communic record = stored;
    record.setComPort(entries.comPort);
    record.setTimeout(*timeout);
    record.setLinkType(entries.ethernet);
    if (address)
        record.setAddressText(*address);
    record.setPort(*port);
    return record;
}

std::string DescriptionField(std::string_view lines)
{
    std::string field;
    for (const char c : lines) {
        // Each LF gets a CR before it, so "a\nb" becomes "a\r\nb". A CR already in the text stays,
        // so "\r\n" becomes "\r\r\n".
        if (c == '\n')
            field += '\r';
        field += c;
    }
    if (field.size() > project::kDescriptionSize) {
        field.resize(project::kDescriptionSize);
        // A cut between CR and LF would leave a lone CR, so it is dropped. Example: 127 bytes then
        // LF make 129 bytes, which are cut to 128 ending in CR and then to 127.
        if (field.back() == '\r')
            field.pop_back();
    }
    return field;
}

std::string DescriptionLines(std::string_view field)
{
    std::string lines;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\r') {
            lines += field[i];
            continue;
        }
        lines += '\n';
        // CR LF counts as one line end and a CR alone counts as one too, so "a\r\r\nb" becomes
        // "a\n\nb".
        if (i + 1 < field.size() && field[i + 1] == '\n')
            ++i;
    }
    return lines;
}

void WriteDescription(ProjectBlock& block, std::string_view text)
{
    auto* field = block.data() + project::kDescription;
    // The field is zeroed first, so a shorter text leaves no bytes of an earlier, longer one and
    // DescriptionOf finds its end.
    std::memset(field, 0, project::kDescriptionSize);
    // A text of 128 bytes or more fills the field with no zero after it; DescriptionOf then stops
    // at the field's end.
    std::memcpy(field, text.data(), std::min(text.size(), project::kDescriptionSize));
}

std::string DescriptionOf(const ProjectBlock& block)
{
    const auto* begin = block.data() + project::kDescription;
    // A zero byte inside the text ends the description there.
    const auto* end = std::find(begin, begin + project::kDescriptionSize, std::uint8_t{0});
    return {begin, end};
}

bool TakeOverProjectSettings(ProjectStore& store, const ProjectSettingsEntries& entries)
{
    // The ring count and every project block are copied before any write, so the result tells
    // whether a byte really changed, not just that saving ran.
    const int ringCountBefore = store.ringCount();
    const ProjectBlock currentBefore = store.current().project;
    std::array<ProjectBlock, kMaxRings> slotsBefore;
    for (int r = 0; r < kMaxRings; ++r)
        slotsBefore[r] = store.slot(r).project;

    auto& block = store.current().project;
    WriteDescription(block, entries.description);
    block[project::kExtensionBlocks] = static_cast<std::uint8_t>(entries.extensionBlocks);
    for (std::size_t i = 0; i < kJournalSources.size(); ++i)
        block[kJournalSources[i].offset] = entries.journal[i] ? 1 : 0;
    // The signed offset is stored as its two's-complement byte: -12 becomes 0xF4, which
    // ProjectSettingsOf reads back as -12.
    block[project::kGpsOffset] =
        static_cast<std::uint8_t>(static_cast<std::int8_t>(entries.gpsOffset));

    store.setRingCount(entries.ringCount);
    // The count is read back from the store after setting it, so the blocks receive whatever
    // setRingCount kept.
    const auto rings = static_cast<std::uint8_t>(store.ringCount());
    // Every slot gets its ring's entry first. Then the current block gets the current ring's
    // entry, since that ring is edited through store.current() rather than its slot.
    for (int r = 0; r < kMaxRings; ++r)
        WriteSync(store.slot(r).project, entries.sync[r]);
    WriteSync(block, entries.sync[store.currentRing()]);
    block[project::kRingCount] = rings;
    // The ring count and journal sources are project-wide: each slot gets the same count byte and
    // a copy of the journal region from the current block.
    for (int r = 0; r < kMaxRings; ++r) {
        auto& slot = store.slot(r).project;
        slot[project::kRingCount] = rings;
        CopyBlockRegion(block, slot, project::kJournalSources, project::kJournalSourcesSize);
    }

    // This is judged against the copies taken at the start and before SelectRing runs, so only the
    // writes above count.
    bool changed = store.ringCount() != ringCountBefore || block != currentBefore;
    for (int r = 0; r < kMaxRings; ++r)
        changed = changed || store.slot(r).project != slotsBefore[r];
    store.SelectRing(0, true);
    return changed;
}
