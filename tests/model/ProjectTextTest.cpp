// The readable project text: every byte named once, exact round trips, import onto a base,
// the errors of a bad document, and the comparison of two projects.

// lib
#include "model/Crc32.h"
#include "model/ProjectDiff.h"
#include "model/ProjectStore.h"
#include "model/ProjectTextFile.h"
#include "qt/Cp1251.h"

// Std
#include <gtest/gtest.h>
#include <random>

using namespace layout;
using Bytes8 = std::vector<std::uint8_t>;

namespace {

const TextCodec& Codec()
{
    // A function-local static builds the codec once, on first use, and every test shares it.
    static const TextCodec codec = Cp1251TextCodec();
    return codec;
}

Bytes8 RandomFile(int rings, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so failures can be repeated. Each byte takes
    // the low 8 bits of one draw, and the stored CRCs will almost never match their blocks.
    std::mt19937 random(seed);
    Bytes8 file(kRingImageSize * static_cast<std::size_t>(rings));
    for (auto& byte : file)
        byte = static_cast<std::uint8_t>(random());
    return file;
}

Bytes Ring(Bytes8& file, int ring)
{
    // The result is a view into the file's vector, so writes through it (SetDescription, WriteU16,
    // SealCrcs) change the file itself.
    return Bytes(file).subspan(kRingImageSize * static_cast<std::size_t>(ring), kRingImageSize);
}

void SetDescription(Bytes8& file, int ring, const QString& text)
{
    // The whole field is zeroed before the encoded text is copied in, so text shorter than the
    // field ends in zero bytes.
    const QByteArray encoded = ToCp1251(text);
    auto field = Ring(file, ring).subspan(project::kDescription, project::kDescriptionSize);
    std::fill(field.begin(), field.end(), 0);
    std::copy(encoded.begin(), encoded.end(), field.begin());
}

Bytes8 NewFile()
{
    return projecttext::NewProjectFileBytes();
}

projecttext::ImportResult Import(const std::string& text, const Bytes8& base = NewFile())
{
    // The default base is a new project file, built again on every call that leaves it out.
    return projecttext::ImportProjectText(text, base, Codec());
}

using projecttext::Form;

Bytes8 RoundTrip(const Bytes8& file, Form form)
{
    // Export, then import onto a new project. The stream after EXPECT_FALSE is evaluated only on
    // failure, so error is dereferenced only when it is set.
    auto result = Import(projecttext::ExportProject(file, Codec(), form).dump());
    EXPECT_FALSE(result.error) << result.error->Text();
    return result.file;
}

std::string Sparse(const Bytes8& file)
{
    return projecttext::ExportProject(file, Codec(), Form::Sparse).dump();
}

std::string Document(const std::string& rings)
{
    // This matches the compact dump with no spaces, so the sparse output can be compared as an
    // exact string.
    return R"({"format":"configvirm-project","version":1,"rings":[)" + rings + "]}";
}

void SealCrcs(Bytes ring)
{
    // Both CRCs are recomputed over the bytes before their fields, as import computes them, so
    // after a hand edit the sparse form leaves the CRCs out.
    const auto projectBlock = ring.first(kProjectBlockSize);
    WriteU32(projectBlock, project::kCrc, Crc32(projectBlock.first(project::kCrc)));
    const auto programsBlock = ring.subspan(kProjectBlockSize);
    WriteU32(programsBlock, programs::kCrc, Crc32(programsBlock.first(programs::kCrc)));
}

// The record of program 5, phase 3: past the project block, four programs in, then two phase
// records into the phase table.
constexpr std::size_t kProgram5Phase3 =
    kProjectBlockSize + programs::kProgramSize * 4 + program::kPhases + phase::kRecordSize * 2;

// The JSON pointers of the values that are neither object nor array, in the document's order.
std::vector<std::string> LeafPointers(const Json& value, const std::string& pointer)
{
    // For an array, items() gives each index as a string key, so element 3 adds "/3" to the
    // pointer.
    if (!value.is_structured())
        return {pointer};
    std::vector<std::string> leaves;
    for (const auto& [key, item] : value.items()) {
        auto inner = LeafPointers(item, pointer + '/' + key);
        leaves.insert(leaves.end(), inner.begin(), inner.end());
    }
    return leaves;
}

std::vector<fields::FieldPlace> AllFields()
{
    // Collects every field place, each with its JSON pointer, its byte offset in the ring and its
    // table node with the width.
    std::vector<fields::FieldPlace> all;
    fields::ForEachField(fields::RingTable(), {},
                         [&all](const fields::FieldPlace& place) { all.push_back(place); });
    return all;
}

} // namespace

// --- Every byte belongs to exactly one field ---------------------------------------------

TEST(FieldTableTest, FieldsTileBothBlocksWithoutGapOrOverlap)
{
    // One counter per byte of the ring image. at() throws if a field runs past the image, and
    // every counter must end at exactly 1.
    std::vector<int> owners(kRingImageSize, 0);
    for (const auto& place : AllFields())
        for (std::size_t i = 0; i < place.node->width; ++i)
            ++owners.at(place.offset + i);
    for (std::size_t offset = 0; offset < kRingImageSize; ++offset)
        ASSERT_EQ(owners[offset], 1) << "byte " << offset;
}

TEST(FieldTableTest, ChangingAnyByteChangesTheExportedText)
{
    // Random bytes make most fields differ from their defaults. The Cyrillic description exercises
    // the codec.
    auto file = RandomFile(1, 7);
    SetDescription(file, 0, QStringLiteral("Перекрёсток"));
    const auto ring = Ring(file, 0);
    const Json document = projecttext::ExportRing(ring, Codec());

    // Each field's value is the one the document holds at its pointer, and it changes with
    // every single byte of the field.
    for (const auto& place : AllFields()) {
        const auto& field = *place.node;
        const auto bytes = ring.subspan(place.offset, field.width);
        const Json before = projecttext::FieldValue(field, bytes, Codec());
        ASSERT_EQ(document.at(Json::json_pointer(place.pointer)), before) << place.pointer;
        for (std::size_t i = 0; i < field.width; ++i) {
            // This flips the lowest and highest bit of each byte in turn and restores the byte
            // before asserting, so each check sees the field changed by one bit only.
            for (const std::uint8_t flip : {0x01, 0x80}) {
                bytes[i] ^= flip;
                const Json after = projecttext::FieldValue(field, bytes, Codec());
                bytes[i] ^= flip;
                ASSERT_NE(after, before) << place.pointer << " byte " << i;
            }
        }
    }
    // And the whole text, for a spread of bytes in both blocks.
    const std::string text = document.dump();
    // A stride of 3001 samples bytes across both blocks without re-exporting once per byte.
    for (std::size_t offset = 0; offset < kRingImageSize; offset += 3001) {
        ring[offset] ^= 0x01;
        EXPECT_NE(projecttext::ExportRing(ring, Codec()).dump(), text) << "byte " << offset;
        ring[offset] ^= 0x01;
    }
}

TEST(FieldTableTest, NamesAndNumbersAsTheWindowsShowThem)
{
    // Stored indices show one-based: phase 2's template is stored as 1 (see ProjectStoreTest) and
    // exported as 2, and day-plan slot 0's program shows as 1. Enumerations show as words, times
    // as "ЧЧ:ММ:СС" and reserved bytes as hex strings.
    const auto file = NewFile();
    const Json ring = projecttext::ExportProject(file, Codec(), Form::Full)["rings"][0];
    const auto& project = ring["project"];
    EXPECT_EQ(project["block_length"], 10880);
    EXPECT_EQ(project["directions"][1]["type"], "транспорт");
    EXPECT_EQ(project["directions"][1]["red_1"]["group"], 2);
    EXPECT_EQ(project["directions"][1]["yellow_1"]["colour"], "Ж");
    EXPECT_EQ(project["day_plans"][0]["slots"][0]["program"], 1);
    EXPECT_EQ(project["day_plans"][0]["slots"][0]["mode"], "программа");
    EXPECT_EQ(project["day_plans"][0]["slots"][0]["start"], "00:00:00");
    EXPECT_EQ(project["week_plans"][15]["saturday"], 1);
    EXPECT_EQ(project["intergreen"]["max_phase"], 3600);
    EXPECT_EQ(project["intergreen"]["intermediate_fill"], "Красный");
    EXPECT_EQ(project["gps_offset"], 3);
    EXPECT_EQ(project["description"], "");
    EXPECT_EQ(project["reserved_10872"], "00000000");
    EXPECT_EQ(ring["programs"][0]["phase_count"], 2);
    EXPECT_EQ(ring["programs"][0]["phases"][1]["template"], 2);
    EXPECT_EQ(ring["programs"][0]["phases"][1]["type"], "Фиксированная");
    EXPECT_EQ(ring["programs"][0]["phases"][1]["request_1"], "НЕТ");
    EXPECT_EQ(ring["programs_crc"], ReadU32(file, kProjectBlockSize + programs::kCrc));
}

// --- import(export F) = F --------------------------------------------------------------

TEST(ProjectTextRoundTripTest, EveryFileComesBackByteForByte)
{
    struct Case {
        const char* name;
        Bytes8 file;
    };
    // Every case must come back unchanged in both the sparse and the full form. The random files
    // cover 1 to kMaxRings rings, with seeds 101 and up.
    std::vector<Case> cases;
    cases.push_back({"new project", NewFile()});
    auto described = NewFile();
    SetDescription(described, 0, QStringLiteral("Ленина – Мира, «ё» №5"));
    cases.push_back({"Cyrillic description", described});
    auto full = NewFile();
    // Windows-1251 stores each character in one byte, so 128 of them fill the field with no
    // terminating zero.
    SetDescription(full, 0, QString(128, QChar(0x0416))); // 128 bytes: no zero byte at the end
    cases.push_back({"description filling its field", full});
    for (int rings = 1; rings <= kMaxRings; ++rings)
        cases.push_back({"random rings", RandomFile(rings, 100 + rings)});
    auto escaped = NewFile();
    SetDescription(escaped, 0, QStringLiteral("\"Мира\" \\ 5\t\x01"));
    cases.push_back({"description with quotes, a backslash and control characters", escaped});
    auto undecodable = NewFile();
    undecodable[project::kDescription] = 0x98; // no character in Windows-1251
    cases.push_back({"description byte without a character", undecodable});

    for (const auto& c : cases)
        for (const auto form : {Form::Sparse, Form::Full})
            EXPECT_TRUE(RoundTrip(c.file, form) == c.file)
                << c.name << (form == Form::Full ? ", full" : ", sparse");
}

TEST(ProjectTextRoundTripTest, ValuesWithoutNamesOrBeyondADayStayNumbers)
{
    auto file = NewFile();
    auto ring = Ring(file, 0);
    // Type 9 has no name, and 90000 seconds is past one day (86400), so both are exported as plain
    // numbers rather than a word and a time.
    ring[project::kDirections + direction::kType] = 9;
    WriteU32(ring, project::kDayPlans + dayplan::kSlots + dayplan::kStart, 90000);
    // Sealing the CRCs keeps the sparse text down to the two changed fields.
    SealCrcs(ring);
    const Json project =
        projecttext::ExportProject(file, Codec(), Form::Full)["rings"][0]["project"];
    EXPECT_EQ(project["directions"][0]["type"], 9);
    EXPECT_EQ(project["day_plans"][0]["slots"][0]["start"], 90000);
    EXPECT_TRUE(RoundTrip(file, Form::Full) == file);
    EXPECT_EQ(Sparse(file), Document(R"({"project":{"directions":{"0":{"type":9}},)"
                                     R"("day_plans":{"0":{"slots":{"0":{"start":90000}}}}}})"));
    EXPECT_TRUE(RoundTrip(file, Form::Sparse) == file);
}

// --- The sparse form ------------------------------------------------------------------------

TEST(ProjectTextSparseTest, ANewProjectIsItsFrameAlone)
{
    // A new project differs from nothing, so each ring is an empty object. Rings 2 to 4 are
    // created as new rings and compared with new rings, so they also write as {}.
    EXPECT_EQ(Sparse(NewFile()), Document("{}"));
    // Rings beyond those of the new project's file compare with a new ring.
    const auto fourRings = Import(Document("{},{},{},{}"));
    ASSERT_FALSE(fourRings.error) << fourRings.error->Text();
    EXPECT_EQ(Sparse(fourRings.file), Document("{},{},{},{}"));
}

TEST(ProjectTextSparseTest, OnlyWhatDiffersIsWrittenWithTheNumbersOfItsElements)
{
    // Four fields change. In the sparse form, each element's index becomes a string key.
    auto file = NewFile();
    auto ring = Ring(file, 0);
    WriteU16(ring, kProgram5Phase3 + phase::kBasicTime, 12);
    ring[kProgram5Phase3 + phase::kExtras + phase::kExtraSize * 31 + phase::kRedExtra] = 3;
    // Row 1, column 0 of the conflict-time table; it shows as {"1":{"0":7}}.
    ring[project::kConflictTimes + kMaxDirections * 1 + 0] = 7;
    SetDescription(file, 0, QStringLiteral("Мира"));
    SealCrcs(ring);
    EXPECT_EQ(Sparse(file),
              Document(R"({"project":{"conflict_times":{"1":{"0":7}},"description":"Мира"},)"
                       R"("programs":{"4":{"phases":{"2":{"basic_time":12,)"
                       R"("extras":{"31":{"red_extra":3}}}}}}})"));
    EXPECT_TRUE(RoundTrip(file, Form::Sparse) == file);
}

TEST(ProjectTextSparseTest, ACrcIsWrittenOnlyWhenImportWouldNotComputeIt)
{
    auto file = NewFile();
    auto ring = Ring(file, 0);
    // Changing the count without sealing leaves a stored CRC that import would not compute. So the
    // sparse form writes that CRC to keep it, and drops it once the block is sealed.
    ring[project::kDirectionCount] = 5;
    EXPECT_EQ(Sparse(file), Document(R"({"project":{"direction_count":5,"crc":)"
                                     + std::to_string(ReadU32(ring, project::kCrc)) + "}}"))
        << "the stored CRC no longer matches the changed block";
    SealCrcs(ring);
    EXPECT_EQ(Sparse(file), Document(R"({"project":{"direction_count":5}})"));

    // A damaged programs block CRC on a second ring.
    auto twoRings = Import(Document("{},{}")).file;
    // Only ring 2's programs CRC is damaged (low bit flipped), so only ring 2 gets a programs_crc
    // entry and ring 1 stays {}.
    const std::size_t programsCrc = kRingImageSize + kProjectBlockSize + programs::kCrc;
    WriteU32(twoRings, programsCrc, ReadU32(twoRings, programsCrc) ^ 1);
    EXPECT_EQ(Sparse(twoRings), Document(R"({},{"programs_crc":)"
                                         + std::to_string(ReadU32(twoRings, programsCrc)) + "}"));
    EXPECT_TRUE(RoundTrip(twoRings, Form::Sparse) == twoRings);
}

TEST(ProjectTextSparseTest, ImportTakesArraysAndNumberedElementsAlike)
{
    // The empty array elements and the missing object keys both leave those elements at the base's
    // values. The two forms must therefore yield the same bytes.
    const auto asArrays = Import(Document(R"({"programs":[{}, {"phases":[{}, {"basic_time":25}]}],
        "project":{"templates":[[0, 1]]}})"));
    const auto asNumbers = Import(Document(R"({"programs":{"1":{"phases":{"1":{"basic_time":25}}}},
        "project":{"templates":{"0":{"0":0,"1":1}}}})"));
    ASSERT_FALSE(asArrays.error) << asArrays.error->Text();
    ASSERT_FALSE(asNumbers.error) << asNumbers.error->Text();
    EXPECT_TRUE(asNumbers.file == asArrays.file);
    EXPECT_EQ(ReadU16(asNumbers.file, kProjectBlockSize + programs::kProgramSize + program::kPhases
                                          + phase::kRecordSize + phase::kBasicTime),
              25);
}

// The text under version control: a field a line in the table's order, the same bytes for the
// same file, and a change of one field a change of a few lines.
TEST(ProjectTextSparseTest, TheTextIsStableAndFollowsTheFieldTable)
{
    // Random bytes with a Cyrillic description make nearly every field appear, even in the sparse
    // form.
    auto file = RandomFile(1, 21);
    SetDescription(file, 0, QStringLiteral("Ленина – Мира"));
    std::vector<std::string> tableOrder;
    for (const auto& place : AllFields())
        tableOrder.push_back("/rings/0" + place.pointer);
    for (const auto form : {Form::Sparse, Form::Full}) {
        const QByteArray text = ProjectTextOf(file, form);
        // Exporting the same file twice gives the same bytes. Each line holds at most one key
        // separator, and a comma may only end a line.
        EXPECT_EQ(text, ProjectTextOf(file, form));
        EXPECT_TRUE(text.endsWith("}\n"));
        for (const QByteArray& line : text.split('\n')) {
            EXPECT_FALSE(line.endsWith(' ')) << line.toStdString();
            EXPECT_LE(line.count("\": "), 1) << line.toStdString();
            const auto comma = line.indexOf(',');
            EXPECT_TRUE(comma < 0 || comma == line.size() - 1) << line.toStdString();
        }
        // Each field in the order of the table.
        const Json document = Json::parse(text.toStdString());
        // next only moves forward through the table's pointers, so each leaf must be found at or
        // after the previous one. A leaf out of order drives next to the end.
        std::size_t next = 0;
        for (const auto& pointer : LeafPointers(document["rings"], "/rings")) {
            while (next < tableOrder.size() && tableOrder[next] != pointer)
                ++next;
            ASSERT_LT(next, tableOrder.size()) << pointer << " out of the table's order";
        }
    }

    // One field changed: the sparse text changes in that field's line.
    auto changed = NewFile();
    // The two files differ only in one basic time (12 against 13). Both are sealed, so the line
    // counts match and exactly one line changes.
    WriteU16(Ring(changed, 0), kProgram5Phase3 + phase::kBasicTime, 12);
    SealCrcs(Ring(changed, 0));
    auto changedAgain = changed;
    WriteU16(Ring(changedAgain, 0), kProgram5Phase3 + phase::kBasicTime, 13);
    SealCrcs(Ring(changedAgain, 0));
    const auto before = ProjectTextOf(changed, Form::Sparse).split('\n');
    const auto after = ProjectTextOf(changedAgain, Form::Sparse).split('\n');
    ASSERT_EQ(before.size(), after.size());
    int differingLines = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        differingLines += before[i] == after[i] ? 0 : 1;
    EXPECT_EQ(differingLines, 1);
}

// --- Import onto a base ------------------------------------------------------------------

TEST(ProjectTextImportTest, LeftOutFieldsKeepTheBaseAndCrcsAreComputed)
{
    // The base has two rings, but the document has one, so the result has one ring. Fields the
    // document leaves out keep ring 1 of the base.
    const auto base = RandomFile(2, 5);
    const auto result = Import(R"({"format": "configvirm-project", "version": 1, "rings": [
        {"project": {"direction_count": 3, "description": "Мира",
                     "day_plans": [{"slots": [{"start": "07:30:00"}]}]},
         "programs": [{}, {"phases": [{"basic_time": 25}]}]}]})",
                               base);
    ASSERT_FALSE(result.error) << result.error->Text();
    ASSERT_EQ(result.file.size(), kRingImageSize); // as many rings as the document holds

    Bytes8 expected(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(kRingImageSize));
    auto ring = Ring(expected, 0);
    ring[project::kDirectionCount] = 3;
    SetDescription(expected, 0, QStringLiteral("Мира"));
    // "07:30:00" is stored as seconds: 7 × 3600 + 30 × 60 = 27000.
    WriteU32(ring, project::kDayPlans + dayplan::kSlots + dayplan::kStart, 7 * 3600 + 30 * 60);
    WriteU16(ring,
             kProjectBlockSize + programs::kProgramSize + program::kPhases + phase::kBasicTime, 25);
    // The expected CRCs are computed because the document gives none.
    SealCrcs(ring);
    EXPECT_TRUE(result.file == expected);
}

TEST(ProjectTextImportTest, GivenCrcIsKeptAndRingsBeyondTheBaseStartAsANewProject)
{
    // The given CRCs are written as they stand, though they do not match their blocks. The
    // new-project base has one ring, so ring 2 is built as a new project's second slot.
    const auto result = Import(R"({"format": "configvirm-project", "version": 1, "rings": [
        {"project": {"crc": 1234}, "programs_crc": 5678}, {}]})");
    ASSERT_FALSE(result.error) << result.error->Text();
    ASSERT_EQ(result.file.size(), 2 * kRingImageSize);
    EXPECT_EQ(ReadU32(result.file, project::kCrc), 1234u);
    EXPECT_EQ(ReadU32(result.file, kProjectBlockSize + programs::kCrc), 5678u);

    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    RingImage second = store->slot(1);
    // Stamped as for a file, so its block frame and CRCs line up with what import produced.
    StampRingFrame(second, false);
    const auto ring2 = Bytes8(result.file.begin() + kRingImageSize, result.file.end());
    EXPECT_TRUE(std::equal(second.project.begin(), second.project.end(), ring2.begin()));
    EXPECT_TRUE(std::equal(second.programs.begin(), second.programs.end(),
                           ring2.begin() + kProjectBlockSize));
    // Ring 2 of a new project has no outputs assigned.
    EXPECT_EQ(ring2[project::kDirections + direction::kRed1], 0);
}

TEST(ProjectTextImportTest, GivenCrcThatDoesNotMatchItsBlockIsNamed)
{
    const std::string head = R"({"format": "configvirm-project", "version": 1, "rings": [)";
    // With no CRCs given, import computes them all, so none is reported stale. These computed
    // values are the reference for the checks below.
    const auto computed = Import(head + "{}, {}, {}]}");
    ASSERT_FALSE(computed.error) << computed.error->Text();
    EXPECT_TRUE(computed.staleCrcs.empty());
    // Ring 2's correct project CRC. Giving it exactly must not produce a stale entry.
    const std::uint32_t ring2Crc = ReadU32(computed.file, kRingImageSize + project::kCrc);

    // Ring 1 gives both CRCs wrong, ring 2 its project CRC right, ring 3 leaves both out.
    const auto result = Import(head + R"({"project": {"crc": 1234}, "programs_crc": 5678},
        {"project": {"crc": )" + std::to_string(ring2Crc)
                               + "}}, {}]}");
    ASSERT_FALSE(result.error) << result.error->Text();
    EXPECT_EQ(ReadU32(result.file, project::kCrc), 1234u); // kept as given
    // Only ring 1's two given CRCs are stale, reported with the project block before the programs
    // block. The text names ring index 0 as "кольцо 1" and shows 1234 as 0x000004D2 and 5678 as
    // 0x0000162E.
    ASSERT_EQ(result.staleCrcs.size(), 2u);
    const auto& projectCrc = result.staleCrcs[0];
    EXPECT_EQ(projectCrc.ring, 0);
    EXPECT_FALSE(projectCrc.programsBlock);
    EXPECT_EQ(projectCrc.stored, 1234u);
    EXPECT_EQ(projectCrc.computed, ReadU32(computed.file, project::kCrc));
    EXPECT_TRUE(projectCrc.Text().starts_with(
        "кольцо 1, блок проекта (/rings/0/project/crc): записано 0x000004D2, по байтам блока 0x"))
        << projectCrc.Text();
    const auto& programsCrc = result.staleCrcs[1];
    EXPECT_EQ(programsCrc.ring, 0);
    EXPECT_TRUE(programsCrc.programsBlock);
    EXPECT_EQ(programsCrc.stored, 5678u);
    EXPECT_EQ(programsCrc.computed, ReadU32(computed.file, kProjectBlockSize + programs::kCrc));
    EXPECT_TRUE(programsCrc.Text().starts_with(
        "кольцо 1, блок программ (/rings/0/programs_crc): записано 0x0000162E"))
        << programsCrc.Text();
}

// --- A bad document names the field and the reason ---------------------------------------

TEST(ProjectTextImportTest, BadDocumentsNameTheFieldAndTheReason)
{
    struct Case {
        const char* ring; // the element of "rings", or a whole document when it starts with '!'
        const char* path;
        const char* reason;
    };
    // A leading '!' marks a whole document; other entries are one ring. Each range follows the
    // field's storage: 0..255 for a byte, -128..127 for the signed GPS offset, 0..65535 for a
    // 16-bit time, and 1..256 for a one-based template. The year plan takes at most 54 entries, so
    // 55 is refused, and "01" is refused for its leading zero.
    const Case cases[] = {
        {"!not json", "", "не JSON"},
        {"!78e601-0467", "", "не JSON"}, // a number no double holds (found by fuzzing)
        {R"(!{"format": "other", "version": 1, "rings": [{}]})", "/format", "configvirm-project"},
        {R"(!{"format": "configvirm-project", "version": 2, "rings": [{}]})", "/version",
         "версия 1"},
        {R"(!{"format": "configvirm-project", "version": 1, "rings": []})", "/rings", "от 1 до 4"},
        {R"(!{"format": "configvirm-project", "version": 1, "rings": [{}], "x": 1})", "/x",
         "неизвестное поле"},
        {R"({"project": {"directons": []}})", "/rings/0/project/directons", "неизвестное поле"},
        {R"({"project": {"direction_count": "3"}})", "/rings/0/project/direction_count",
         "целое число"},
        {R"({"project": {"direction_count": 1.5}})", "/rings/0/project/direction_count",
         "целое число"},
        {R"({"project": {"direction_count": 256}})", "/rings/0/project/direction_count", "0..255"},
        {R"({"project": {"gps_offset": -129}})", "/rings/0/project/gps_offset", "-128..127"},
        {R"({"programs": [{"phases": [{}, {"basic_time": 70000}]}]})",
         "/rings/0/programs/0/phases/1/basic_time", "0..65535"},
        {R"({"programs": [{"phases": [{"template": 0}]}]})",
         "/rings/0/programs/0/phases/0/template", "1..256"},
        {R"({"project": {"directions": [{"type": "трамвай"}]}})",
         "/rings/0/project/directions/0/type", "неизвестное значение"},
        {R"({"project": {"day_plans": [{"slots": [{"start": "24:00:00"}]}]}})",
         "/rings/0/project/day_plans/0/slots/0/start", "ЧЧ:ММ:СС"},
        {R"({"project": {"year_plan": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,
            1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}})",
         "/rings/0/project/year_plan", "больше 54"},
        {R"({"project": {"templates": 5}})", "/rings/0/project/templates",
         "массив или объект с номерами элементов"},
        {R"({"project": {"templates": {"32": {}}}})", "/rings/0/project/templates/32",
         "номер элемента от 0 до 31"},
        {R"({"project": {"templates": {"01": {}}}})", "/rings/0/project/templates/01",
         "номер элемента"},
        {R"({"project": {"year_plan": {"-1": 1}}})", "/rings/0/project/year_plan/-1", "от 0 до 53"},
        {R"({"project": {"year_plan": {"x": 1}}})", "/rings/0/project/year_plan/x", "номер"},
        {R"({"programs": {"3": {"phases": {"0": {"template": 0}}}}})",
         "/rings/0/programs/3/phases/0/template", "1..256"},
        {R"({"project": {"reserved_10872": "0000000G"}})", "/rings/0/project/reserved_10872",
         "позиции 8"},
        {R"({"project": {"byte_684": "2"}})", "/rings/0/project/byte_684", "2 шестнадцатеричных"},
        {R"({"project": {"description": "Ж"}, "x": 0})", "/rings/0/x", "неизвестное поле"},
        {R"({"project": {"description": "漢"}})", "/rings/0/project/description", "Windows-1251"},
        {R"({"project": {"description": "a\u0000b"}})", "/rings/0/project/description", "нулевой"},
        {R"({"project": {"description": "", "description_bytes": ""}})",
         "/rings/0/project/description_bytes", "одно из двух"},
    };
    for (const auto& c : cases) {
        // A '!' is stripped; anything else is wrapped in a valid frame.
        std::string text = c.ring;
        if (text.front() == '!')
            text.erase(0, 1);
        else
            text = R"({"format": "configvirm-project", "version": 1, "rings": [)" + text + "]}";
        const auto result = Import(text);
        // Any error leaves the file empty, so no half-imported bytes come back.
        ASSERT_TRUE(result.error) << text;
        EXPECT_TRUE(result.file.empty());
        EXPECT_EQ(result.error->path, c.path) << text;
        EXPECT_NE(result.error->reason.find(c.reason), std::string::npos)
            << text << " -> " << result.error->reason;
    }
}

// The text is read as it is parsed, yet judged as a whole: a fault of the syntax anywhere comes
// first, then the frame of the document wherever it stands, then the first faulty field in the
// order of the document.
TEST(ProjectTextImportTest, TheWholeDocumentIsJudgedWhereverItsFaultsLie)
{
    // The cases hold faults in several places, and the expected path is the one that is judged
    // first: syntax, then frame, then the first bad field in document order.
    const std::string head = R"({"format": "configvirm-project", "version": 1, "rings": [)";
    const struct {
        std::string document;
        const char* path;
        const char* reason;
    } cases[] = {
        {head + R"({"project": {"sync": "x"}}]} ])", "", "не JSON"},
        {head + R"({"project": {"sync": 1, "description": "Ми)", "", "не JSON"},
        {head + R"({"programs": {"3": {"phases": {"0": {"template": 0}, "1": )", "", "не JSON"},
        {R"({"rings": [{"project": {"sync": "x"}}], "format": "other", "version": 1})", "/format",
         "configvirm-project"},
        {R"({"rings": [{"project": {"sync": "x"}}], "version": 1, "format": "configvirm-project",
            "x": 1})",
         "/x", "неизвестное поле"},
        {head + R"({"project": {"sync": "x"}}, {}, {}, {}, {}]})", "/rings", "от 1 до 4"},
        {head + R"(5, {"project": {"sync": "x"}}]})", "/rings/0", "ожидается объект"},
        {head + R"({}, {"project": {"sync": "x"}}]})", "/rings/1/project/sync", "целое число"},
        {head + R"({"project": {"year_plan": ["x",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,
            1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}}]})",
         "/rings/0/project/year_plan", "больше 54"},
        {head
             + R"({"programs": {"3": {"phases": {"2": {"extras": {"31": {"red_extra": {}}}}}}}}]})",
         "/rings/0/programs/3/phases/2/extras/31/red_extra", "целое число"},
        {head + R"({"project": {"templates": {"1": [0, [1]]}}}]})",
         "/rings/0/project/templates/1/1", "целое число"},
        {head + R"({"project": {"directions": [{"red_1": 5}]}}]})",
         "/rings/0/project/directions/0/red_1", "ожидается объект"},
        // The first fault in the document, though the table orders the fields the other way.
        {head + R"({"project": {"sync": "x", "direction_count": "y"}}]})", "/rings/0/project/sync",
         "целое число"},
        {head + R"({"project": {"description_bytes": "zz", "description": "Ж"}}]})",
         "/rings/0/project/description_bytes", "одно из двух"},
    };
    for (const auto& c : cases) {
        // Each bad document must give an error with an empty file, its path and the expected
        // reason fragment.
        const auto result = Import(c.document);
        ASSERT_TRUE(result.error) << c.document;
        EXPECT_TRUE(result.file.empty());
        EXPECT_EQ(result.error->path, c.path) << c.document;
        EXPECT_NE(result.error->reason.find(c.reason), std::string::npos)
            << c.document << " -> " << result.error->reason;
    }
}

// A key given twice counts once, at its first place, with its last value: the value given
// before is replaced whole, its fields and its faults forgotten.
TEST(ProjectTextImportTest, AKeyGivenTwiceCountsWithItsLastValue)
{
    // Each pair must import to the same bytes. Any fault in the replaced value, such as "x" or
    // "漢", must not surface.
    const struct {
        const char* ring; // with a key given twice
        const char* same; // the same ring without the value replaced
    } cases[] = {
        {R"({"project": {"direction_count": 3, "direction_count": 5}})",
         R"({"project": {"direction_count": 5}})"},
        {R"({"project": {"direction_count": "x", "direction_count": 5}})",
         R"({"project": {"direction_count": 5}})"},
        {R"({"project": {"direction_count": 4, "crc": 5}, "project": {"sync": 1}})",
         R"({"project": {"sync": 1}})"},
        {R"({"programs": {"1": {"phases": {"0": {"basic_time": "x"}}}, "1": {"phase_count": 3}}})",
         R"({"programs": {"1": {"phase_count": 3}}})"},
        {R"({"project": {"description": "漢", "description": "Мира"}})",
         R"({"project": {"description": "Мира"}})"},
        {R"({"programs_crc": 1, "programs_crc": 2})", R"({"programs_crc": 2})"},
    };
    for (const auto& c : cases) {
        const auto twice = Import(Document(c.ring));
        const auto once = Import(Document(c.same));
        ASSERT_FALSE(twice.error) << c.ring << " -> " << twice.error->Text();
        ASSERT_FALSE(once.error) << once.error->Text();
        EXPECT_TRUE(twice.file == once.file) << c.ring;
    }

    // The document's own keys as well.
    const auto rings = Import(R"({"rings": [{"project": {"x": 1}}], "format": "other",
        "version": 1, "format": "configvirm-project", "rings": [{}]})");
    // The last "rings" and "format" values win, so the frame is valid and the first rings value,
    // with its unknown field x, is forgotten. The result equals a new file.
    ASSERT_FALSE(rings.error) << rings.error->Text();
    EXPECT_TRUE(rings.file == NewFile());

    // The last value decides, at the place of the first.
    const auto refused = Import(Document(R"({"project": {"direction_count": 3, "sync": "y",
        "direction_count": "x"}})"));
    // direction_count first stands before sync, so its last value "x" is judged first, and the
    // error names direction_count rather than sync.
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->path, "/rings/0/project/direction_count");
}

TEST(ProjectTextImportTest, AnErrorQuotesAKeyOrValueCutToEightyCharacters)
{
    // A million-character key must still give an error text under 1000 bytes.
    const std::string longKey = std::string(1'000'000, 'k');
    // 40 'x' plus 100 'Ж': the cut at 80 characters keeps 40 'x' and 40 'Ж'. In UTF-8 that is 40 +
    // 2 × 40 bytes, so the cut counts characters, not bytes.
    const std::string cyrillic = std::string(40, 'x') + [] {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "Ж";
        return text;
    }();
    const std::string head = R"({"format": "configvirm-project", "version": 1, "rings": [)";
    const struct {
        std::string document;
        std::string quoted; // what the error must hold, followed by the ellipsis
    } cases[] = {
        {R"({"format": "configvirm-project", "version": 1, "rings": [{}], ")" + longKey
             + R"(": 1})",
         "/" + std::string(80, 'k')},
        {head + R"({"project": {")" + longKey + R"(": 1}}]})",
         "/rings/0/project/" + std::string(80, 'k')},
        {head + R"({"project": {")" + cyrillic + R"(": 1}}]})",
         "/rings/0/project/" + cyrillic.substr(0, 40 + 2 * 40)},
        {head + R"({"project": {"directions": [{"type": ")" + longKey + R"("}]}}]})",
         "\"" + std::string(80, 'k')},
    };
    for (const auto& c : cases) {
        const auto result = Import(c.document);
        ASSERT_TRUE(result.error);
        const std::string text = result.error->Text();
        EXPECT_LT(text.size(), 1000u) << text.substr(0, 200);
        EXPECT_NE(text.find(c.quoted + "…"), std::string::npos) << text.substr(0, 300);
    }
}

TEST(ProjectTextImportTest, DescriptionTooLongForItsField)
{
    // 127 'x' plus two 'Ж' encode to 129 bytes in Windows-1251, one more than the 128-byte field.
    const std::string text = R"({"format": "configvirm-project", "version": 1, "rings": [
        {"project": {"description": ")"
                             + std::string(127, 'x') + R"(ЖЖ"}}]})";
    const auto result = Import(text);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->Text(),
              "/rings/0/project/description: текст длиннее 128 байт в кодировке Windows-1251");
}

// --- Differences ---------------------------------------------------------------------------

TEST(ProjectDiffTest, NamesEachDifferingFieldWithItsPlaceAndBothValues)
{
    const auto a = NewFile();
    auto b = a;
    auto ring = Ring(b, 0);
    // Phase 2 of program 5: past the project block, four programs in, then one phase record in.
    const std::size_t phase2 =
        kProjectBlockSize + programs::kProgramSize * 4 + program::kPhases + phase::kRecordSize * 1;
    WriteU16(ring, phase2 + phase::kBasicTime, 12);
    ring[project::kDirections + direction::kRecordSize * 1 + direction::kType] = 1;
    ring[project::kDayPlans + project::kDayPlanSize * 3 + dayplan::kSlots + dayplan::kSlotSize * 0
         + dayplan::kMode] = 1;
    SetDescription(b, 0, QStringLiteral("Мира"));

    // Differences come in the table's order (directions, day plans, description, programs),
    // whatever order the edits were made in. The lines use one-based numbers: direction 1 shows as
    // 2, day plan 3 as 4, program 4 as 5.
    const auto differences = CompareProjects(a, b, Codec());
    std::vector<std::string> lines;
    std::vector<std::string> paths;
    for (const auto& difference : differences) {
        lines.push_back(DifferenceLine(difference));
        paths.push_back(difference.pointer);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "/rings/0/project/directions/1/type",
                         "/rings/0/project/day_plans/3/slots/0/mode",
                         "/rings/0/project/description",
                         "/rings/0/programs/4/phases/1/basic_time",
                     }));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "кольцо 1, направление 2, тип: транспорт -> пешеход",
                         "кольцо 1, суточный план 4, интервал 1, режим: программа -> ЖМ",
                         "кольцо 1, описание проекта:  -> Мира",
                         "кольцо 1, программа 5, фаза 2, Тосн: 10 -> 12",
                     }));
    // The document keeps the raw values, so basic time compares as the numbers 10 and 12.
    const Json document = DifferencesDocument(differences);
    EXPECT_EQ(document["differences"][3]["a"], 10);
    EXPECT_EQ(document["differences"][3]["b"], 12);
    EXPECT_TRUE(CompareProjects(a, a, Codec()).empty());
}

TEST(ProjectDiffTest, ARingOnlyOneSideHoldsIsOneDifference)
{
    // b holds only ring 1 of a, so ring 2 is reported as one whole difference: an object on side a
    // and null on side b, rather than one entry per field.
    const auto a = RandomFile(2, 3);
    const Bytes8 b(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(kRingImageSize));
    const auto differences = CompareProjects(a, b, Codec());
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].pointer, "/rings/1");
    EXPECT_EQ(DifferenceLine(differences[0]), "кольцо 2, кольцо: есть -> нет");
    EXPECT_TRUE(differences[0].a.is_object());
    EXPECT_TRUE(differences[0].b.is_null());
}
