// lib
#include "plans/ProjectSettings.h"
#include "editor/Takts.h"
#include "model/Programs.h"

// Std
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

class ProjectSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<ProjectStore>();
        store->NewProject();
        SetDefaultLinkSettings(link);
    }

    // What the window shows when it opens.
    ProjectSettingsEntries shown() const { return ProjectSettingsOf(*store, link); }

    std::unique_ptr<ProjectStore> store;
    Communic link;
};

} // namespace

// The first take-over must return true because a new project's blocks hold 0 as their ring count;
// the second must return false and leave the current image byte for byte as it was, so the return
// value reports whether any byte changed.
TEST_F(ProjectSettingsTest, SavingWhatTheWindowShowsChangesNoByteOnceTheRingCountIsWritten)
{
    store->setRingCount(3);
    EXPECT_TRUE(TakeOverProjectSettings(*store, shown()))
        << "a new project's blocks hold 0 as their number of rings";
    // The snapshot is taken after the first save so that the ring-count write is not counted as a
    // change.
    const RingImage before = store->current();
    EXPECT_FALSE(TakeOverProjectSettings(*store, shown()));
    EXPECT_TRUE(store->current() == before);
    EXPECT_EQ(store->ringCount(), 3);
}

// Ring 3 is current before the save, yet ring 1 (index 0) must be current afterwards, and the new
// count reaches every slot, including slots beyond the count.
TEST_F(ProjectSettingsTest, TheRingCountGoesIntoEveryRingAndRingOneBecomesCurrent)
{
    store->setRingCount(4);
    store->SelectRing(2, true);
    auto entries = shown();
    entries.ringCount = 2;
    EXPECT_TRUE(TakeOverProjectSettings(*store, entries));
    EXPECT_EQ(store->ringCount(), 2);
    EXPECT_EQ(store->currentRing(), 0);
    // Every slot up to kMaxRings is checked, not only those within the new ring count of 2.
    for (int r = 0; r < kMaxRings; ++r)
        EXPECT_EQ(store->slot(r).project[project::kRingCount], 2) << "ring " << r + 1;
    EXPECT_EQ(store->current().project[project::kRingCount], 2);
}

// Edits made while ring 3 is current must land in slot 2. Per-ring fields (description, extension
// blocks) stay in ring 3, while project-wide fields (journal sources, GPS offset) reach every
// ring.
TEST_F(ProjectSettingsTest, SavingWhileRingThreeIsCurrentKeepsItsEditsInRingThree)
{
    store->setRingCount(3);
    store->SelectRing(2, true);
    // Both this byte and the inserted phase below are edits of the working image only, not yet
    // written to slot 2.
    store->current().project[project::kByte684] = 33; // an unsaved edit of ring 3
    InsertPhase(store->selectedProgramBytes(), 0);
    // Ring 1 is captured before the save because after it ring 1 becomes current and is compared
    // against this snapshot.
    const RingImage ringOne = store->slot(0);
    auto entries = shown();
    entries.description = "ring three";
    entries.extensionBlocks = 5;
    entries.gpsOffset = -5;
    entries.journal = {false, true, true, false, true};

    EXPECT_TRUE(TakeOverProjectSettings(*store, entries));
    const auto& three = store->slot(2);
    EXPECT_EQ(DescriptionOf(three.project), "ring three");
    EXPECT_EQ(three.project[project::kExtensionBlocks], 5);
    EXPECT_EQ(three.project[project::kByte684], 33);
    // The phase inserted into ring 3's program 1 before the save must still be there.
    EXPECT_EQ(PhaseCount(ProgramBytes(three.programs, 0)), 3);

    EXPECT_EQ(store->currentRing(), 0);
    // After the switch, the working image of ring 1 equals its slot.
    EXPECT_TRUE(store->current() == store->slot(0));
    EXPECT_TRUE(store->current().programs == ringOne.programs);
    EXPECT_EQ(DescriptionOf(store->current().project), "") << "per ring: ring 1 keeps its own";
    EXPECT_EQ(store->current().project[project::kExtensionBlocks], 0);
    // The project-wide journal sources and GPS offset reach every ring.
    for (int r = 0; r < kMaxRings; ++r) {
        const auto& block = store->slot(r).project;
        // -5 stored as an unsigned byte is 256 - 5 = 251, which is 0xFB.
        EXPECT_EQ(block[project::kGpsOffset], 0xFB) << "ring " << r + 1;
        // The five flags are in the order of `entries.journal` above: false, true, true, false,
        // true.
        EXPECT_EQ(block[project::kJournalPowerOn], 0);
        EXPECT_EQ(block[project::kJournalInputs], 1);
        EXPECT_EQ(block[project::kJournalPhases], 1);
        EXPECT_EQ(block[project::kJournalAccidents], 0);
        EXPECT_EQ(block[project::kJournalPowerOff], 1);
    }
    // Everything else of ring 1 is as it was.
    auto expected = ringOne.project;
    // The expected block is ring 1's snapshot with the new ring count and the kJournalSourcesSize
    // bytes from kJournalSources taken from ring three; any other difference fails the comparison.
    expected[project::kRingCount] = 3;
    std::copy_n(three.project.begin() + project::kJournalSources, project::kJournalSourcesSize,
                expected.begin() + project::kJournalSources);
    EXPECT_TRUE(store->current().project == expected);
}

// The offset is checked both ways: -5 is written as 0xFB and read back by shown() as -5 again.
TEST_F(ProjectSettingsTest, TheGpsOffsetIsASignedByte)
{
    auto entries = shown();
    entries.gpsOffset = -5;
    TakeOverProjectSettings(*store, entries);
    EXPECT_EQ(store->current().project[project::kGpsOffset], 0xFB);
    EXPECT_EQ(shown().gpsOffset, -5);
}

// A shift beyond the 16-bit field is refused before saving (below); should one come here, it
// changes nothing rather than wrap into another shift.
TEST_F(ProjectSettingsTest, ShiftsBeyondTheirFieldAndTextsThatAreNoNumberChangeNothing)
{
    // `stored` is what every ring must hold after the save; 777 is the marker written beforehand,
    // so 777 means the entry changed nothing.
    const struct {
        const char* text;
        std::uint16_t stored;
    } cases[] = {
        {"70000", 777}, {"-1", 777}, {"0", 0},     {"65535", 65535},     {"120", 120},
        {"abc", 777},   {"", 777},   {"12x", 777}, {"99999999999", 777}, // no 32-bit number
    };
    store->setRingCount(4);
    for (const auto& c : cases) {
        // The marker is rewritten in every slot for each case, so one case's result cannot carry
        // over into the next.
        for (int r = 0; r < kMaxRings; ++r)
            WriteU16(store->slot(r).project, project::kSyncShift, 777);
        // Ring 2 is made current, so the shifts of all four rings must be written from a ring
        // other than ring 1.
        store->SelectRing(1, false);
        auto entries = shown();
        for (auto& sync : entries.sync)
            sync = {true, c.text};
        TakeOverProjectSettings(*store, entries);
        for (int r = 0; r < kMaxRings; ++r) {
            EXPECT_EQ(ReadU16(store->slot(r).project, project::kSyncShift), c.stored)
                << c.text << ", ring " << r + 1;
            // The flag is set to 1 even where the shift is refused: the flag and the shift are
            // taken over independently.
            EXPECT_EQ(store->slot(r).project[project::kSyncFlag], 1);
        }
    }
}

TEST_F(ProjectSettingsTest, EachRingKeepsItsOwnSynchronisation)
{
    store->setRingCount(4);
    auto entries = shown();
    for (int r = 0; r < kMaxRings; ++r)
        entries.sync[r] = {r % 2 == 1, std::to_string(10 * (r + 1))};
    TakeOverProjectSettings(*store, entries);
    for (int r = 0; r < kMaxRings; ++r) {
        EXPECT_EQ(store->slot(r).project[project::kSyncFlag], r % 2);
        EXPECT_EQ(ReadU16(store->slot(r).project, project::kSyncShift), 10 * (r + 1));
        EXPECT_EQ(shown().sync[r].shift, std::to_string(10 * (r + 1)));
    }
}

TEST_F(ProjectSettingsTest, TheDescriptionHoldsAtMost128Bytes)
{
    // 128 bytes is exactly the size of the description field.
    const std::string exact(128, 'D');
    auto entries = shown();
    entries.description = exact;
    TakeOverProjectSettings(*store, entries);
    const auto& block = store->current().project;
    EXPECT_EQ(block[project::kDescription + 127], 'D');
    // The byte right after the 128 description bytes must stay 0, so a full text does not spill
    // into it.
    EXPECT_EQ(block[project::kLayoutMarker], 0) << "the next field is untouched";
    EXPECT_EQ(DescriptionOf(block), exact);

    // A 131-byte text must be cut to its first 128 bytes.
    entries.description = std::string(128, 'E') + "cut";
    TakeOverProjectSettings(*store, entries);
    EXPECT_EQ(DescriptionOf(store->current().project), std::string(128, 'E'));

    entries.description = "short";
    TakeOverProjectSettings(*store, entries);
    EXPECT_EQ(DescriptionOf(store->current().project), "short");
    // The old text had 'E' at this index; it must now be zero, so a shorter save clears the rest
    // of the field rather than leaving old bytes behind.
    EXPECT_EQ(store->current().project[project::kDescription + 6], 0)
        << "the rest of a longer text is gone";
}

// DescriptionField turns each LF into CR LF and cuts the result to 128 bytes without splitting a
// CR LF; DescriptionLines turns it back.
TEST(DescriptionText, TheFieldEndsLinesWithCrLfAndHolds128Bytes)
{
    const std::string fill(120, 'x');
    const struct {
        std::string lines;
        std::string field;
    } cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"two\nlines\n", "two\r\nlines\r\n"},
        {std::string(128, 'a'), std::string(128, 'a')},
        {std::string(130, 'a'), std::string(128, 'a')},
        // 126 bytes and a line end fill the field exactly.
        {std::string(126, 'a') + "\nb", std::string(126, 'a') + "\r\n"},
        // A line end cut in half leaves no CR behind.
        {std::string(127, 'a') + "\nb", std::string(127, 'a')},
        {fill + "\n\n\n\n\n", fill + "\r\n\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(DescriptionField(c.lines), c.field);
        // Reading the field back never yields more bytes than were typed.
        EXPECT_LE(DescriptionLines(c.field).size(), c.lines.size());
        // The text's length plus one byte per LF is its size once converted to CR LF; for example,
        // "two\nlines\n" needs 10 + 2 = 12 bytes. Only a text within the field's size must survive
        // the round trip whole.
        if (c.lines.size()
                + static_cast<std::size_t>(std::count(c.lines.begin(), c.lines.end(), '\n'))
            <= project::kDescriptionSize) {
            EXPECT_EQ(DescriptionLines(c.field), c.lines) << "what fits comes back whole";
        }
    }
}

TEST(DescriptionText, CrLfAndALoneCrEachEndALine)
{
    EXPECT_EQ(DescriptionLines("a\r\nb"), "a\nb");
    EXPECT_EQ(DescriptionLines("a\rb\r"), "a\nb\n");
    // The first CR stands alone and ends a line; the CR LF after it ends a second line.
    EXPECT_EQ(DescriptionLines("a\r\r\nb"), "a\n\nb");
    EXPECT_EQ(DescriptionLines("a\nb"), "a\nb") << "an LF alone ends a line as it stands";
    EXPECT_EQ(DescriptionLines("\xC6\xE4"), "\xC6\xE4") << "other bytes stay as they are";
}

// LinkRecordFrom returns no record unless the port is 1..65535 and the time-out is a number; a
// time-out of 0 is accepted.
TEST_F(ProjectSettingsTest, TheLinkRecordTakesValidNumbersOnly)
{
    const struct {
        const char* port;
        const char* timeout;
        bool valid;
    } cases[] = {
        {"11990", "1000", true},  {"1", "0", true},         {"65535", "9999", true},
        {"0", "1000", false}, // port 0 reaches no controller
        {"65536", "1000", false}, {"70000", "1000", false}, {"99999", "1000", false},
        {"-1", "1000", false},    {"", "1000", false},      {"12a", "1000", false},
        {"11990", "", false},     {"11990", "1x", false},
    };
    // A byte that the entries do not cover is set to 42, so the test can see that the record is
    // built on top of `link`.
    link.bytes[layout::linksettings::kFlag] = 42;
    for (const auto& c : cases) {
        const LinkEntries entries{false, 4, "010.000.000.002", c.port, c.timeout};
        const auto record = LinkRecordFrom(link, entries);
        ASSERT_EQ(record.has_value(), c.valid) << c.port << " / " << c.timeout;
        if (!record)
            continue;
        EXPECT_FALSE(record->usesUdp());
        EXPECT_EQ(record->comPort(), 4);
        EXPECT_EQ(record->addressText(), "010.000.000.002");
        // The port and time-out must come back as the same decimal text that was entered.
        EXPECT_EQ(std::to_string(record->port()), c.port);
        EXPECT_EQ(std::to_string(record->timeout()), c.timeout);
        EXPECT_EQ(record->bytes[layout::linksettings::kFlag], 42) << "carried unchanged";
    }
}

// ProjectSettingsRefusal names the field that does not fit, and the ring number (index + 1) for
// shifts, or returns nullopt when everything fits.
TEST_F(ProjectSettingsTest, SavingIsRefusedNamingTheFieldThatDoesNotFit)
{
    const struct {
        const char* name;
        std::function<void(ProjectSettingsEntries&)> enter;
        std::optional<std::string> refusal;
    } cases[] = {
        {"all fit", [](auto&) {}, std::nullopt},
        {"Ethernet address", [](auto& e) { e.link.address = "127.0.0.116.001"; },
         "«IP-адрес»: нужны четыре десятичных числа от 0 до 255 через точку, например "
         "192.168.1.10"},
        {"a hidden address with USB",
         [](auto& e) {
             // With USB chosen the address field is hidden and is not checked at all.
             e.link.ethernet = false;
             e.link.address = "garbage";
         },
         std::nullopt},
        {"port", [](auto& e) { e.link.port = "65536"; }, "«Порт»: допустимо от 1 до 65535"},
        {"port 0", [](auto& e) { e.link.port = "0"; }, "«Порт»: допустимо от 1 до 65535"},
        {"shift of ring 3", [](auto& e) { e.sync[2].shift = "65536"; },
         "«Сдвиг при синхронизации, c»: допустимо от 0 до 65535 (Кольцо 3)"},
        {"negative shift", [](auto& e) { e.sync[0].shift = "-1"; },
         "«Сдвиг при синхронизации, c»: допустимо от 0 до 65535 (Кольцо 1)"},
        {"a shift that is no number is left as stored", [](auto& e) { e.sync[0].shift = "x"; },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = shown();
        // Ethernet is set in every case, so the address is checked unless a case turns Ethernet
        // off.
        entries.link.ethernet = true;
        c.enter(entries);
        EXPECT_EQ(ProjectSettingsRefusal(entries), c.refusal);
    }
}

TEST_F(ProjectSettingsTest, TheStoredAddressIsTheTypedOneInFullWithEveryGroupOfThreeDigits)
{
    // Groups padded with spaces are read as numbers and stored with each group zero-padded to
    // three digits.
    const LinkEntries entries{true, 1, "127.0  .0  .1  ", "11990", "1000"};
    const auto record = LinkRecordFrom(link, entries);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->addressText(), "127.000.000.001");
    // Only three groups: refused when Ethernet is chosen.
    EXPECT_FALSE(LinkRecordFrom(link, {true, 1, "1.2.3", "11990", "1000"}));
    const auto usb = LinkRecordFrom(link, {false, 1, "1.2.3", "11990", "1000"});
    ASSERT_TRUE(usb);
    // With USB chosen, a bad address is not taken over; the record keeps `link`'s address.
    EXPECT_EQ(usb->addressText(), link.addressText()) << "kept when hidden and not an address";
}

// SyncShiftWarning gives one line per ring within the ring count that is synchronised with a
// numeric shift not below the cycle of program 1; the lines are joined by LF, and there is nullopt
// when no ring qualifies.
TEST_F(ProjectSettingsTest, AShiftNotBelowTheCycleOfAProgramTheRingRunsIsWarnedAbout)
{
    store->setRingCount(2);
    const auto cycleOf = [this](int ring) {
        // Ring 1 is read from the working image, which can differ from slot 0; the other rings are
        // read from their slots.
        const RingImage& image = ring == 0 ? store->current() : store->slot(ring);
        return CycleLength(image.project, ProgramBytes(image.programs, 0));
    };
    const int cycle = cycleOf(0);
    ASSERT_GT(cycle, 1) << "program 1 of a new project runs in every ring";
    // Both rings share one cycle length, so a single warning text serves either ring.
    ASSERT_EQ(cycleOf(1), cycle);
    const std::string atCycle = std::to_string(cycle);
    const std::string belowCycle = std::to_string(cycle - 1);
    const std::string warning =
        "сдвиг при синхронизации " + atCycle + " с не меньше цикла программы 1 (" + atCycle + " с)";
    const struct {
        const char* name;
        int ringCount;
        RingSyncEntry ring1, ring2;
        std::optional<std::string> expected;
    } cases[] = {
        {"below the cycle", 2, {true, belowCycle}, {true, "0"}, std::nullopt},
        {"at the cycle", 2, {true, atCycle}, {false, ""}, "Кольцо 1: " + warning},
        {"not synchronised", 2, {false, atCycle}, {false, atCycle}, std::nullopt},
        {"no number", 2, {true, "x"}, {true, ""}, std::nullopt},
        {"both rings",
         2,
         {true, atCycle},
         {true, atCycle},
         "Кольцо 1: " + warning + "\nКольцо 2: " + warning},
        {"a ring beyond the ring count", 1, {true, "0"}, {true, atCycle}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = shown();
        entries.ringCount = c.ringCount;
        entries.sync[0] = c.ring1;
        entries.sync[1] = c.ring2;
        EXPECT_EQ(SyncShiftWarning(*store, entries), c.expected);
    }
}
