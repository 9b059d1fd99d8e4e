// lib
#include "machine/ControllerModel.h"
#include "controller/AnswerText.h"
#include "machine/FaultInjector.h"
#include "qt/Cp1251.h"

// Qt
#include <QTemporaryDir>

// Std
#include <gtest/gtest.h>

namespace {

using Protocol = ControllerModel::Protocol;

// Returns the bytes as uppercase hexadecimal text, the form the flash commands take and give back;
// bytes 0x0A 0xFF become "0AFF".
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// Checks for the success marker and returns what follows its eight characters. A failed answer
// records a test failure but still returns its tail, so the caller's own comparison fails as well.
QByteArray Answer(const QByteArray& answer)
{
    EXPECT_TRUE(answer.startsWith("SUCCESS:")) << answer.toStdString();
    return answer.mid(8);
}

// Parses the text after the marker into key and value pairs, so a test can look up fields such as
// RING or WORK by name.
AnswerMap Map(const QByteArray& answer)
{
    AnswerMap map;
    ParseAnswerMap(Answer(answer).toStdString(), map);
    return map;
}

TEST(ControllerModel, RingAwareFlashReachesTheBlocksOfAllFourRings)
{
    // Default settings give the ring-aware command set. A flash address in these commands is
    // hexadecimal and a count is decimal: 2A80 is byte 10880 of the project region, as the direct
    // read below confirms.
    ControllerModel model({});
    const QByteArray packet = QByteArray::fromHex("00112233445566778899");
    // A zero-length read still answers with the bare marker.
    EXPECT_EQ(model.Execute("proj_flashrd 0 0"), "SUCCESS:") << "the probe";
    EXPECT_EQ(model.Execute("proj_flashwr 2A80 10 " + Hex(packet)), "SUCCESS:"); // ring 2, offset 0
    EXPECT_EQ(Answer(model.Execute("proj_flashrd 2A80 10")), Hex(packet));
    EXPECT_EQ(*model.flash().Read(EmulatorFlash::Region::Project, 10880, 10), packet);

    // Forty bytes at the ring-4 address fill the block to its end: the same read with a count of
    // 41 is refused in the list below.
    const QByteArray last(40, '\x5A');
    EXPECT_EQ(model.Execute("progs_flashwr 68078 40 " + Hex(last)),
              "SUCCESS:"); // ring 4, last packet
    EXPECT_EQ(Answer(model.Execute("progs_flashrd 68078 40")), Hex(last));
    // Bytes never written read back as FF.
    EXPECT_EQ(Answer(model.Execute("proj_flashrd 0 4")), "FFFFFFFF") << "an erased flash";

    // Each entry must be answered without the marker; only its absence is checked, so any error
    // text passes.
    const char* const refused[] = {
        "progs_flashrd 68078 41", // past the fourth ring
        "proj_flashwr 7F80 512 00", // hex shorter than the count
        "proj_flashwr 0 2 00GG", // not hexadecimal
        "proj_flashrd 0 -1",        "proj_flashrd XYZ 1", "proj_flashrd 0", "pflashwr 0x1000 0 00",
        "flashrd 1000 4", // the older set is not spoken
    };
    for (const char* command : refused)
        EXPECT_FALSE(model.Execute(command).contains("SUCCESS:")) << command;
}

TEST(ControllerModel, OlderFlashHasTheAbsoluteAddressesOfOneRing)
{
    // The older protocol with one ring, where addresses are absolute rather than offsets into a
    // region.
    ControllerModel model({Protocol::Older, 1, 0});
    EXPECT_EQ(model.Execute("pflashwr 0x1000 0 00"), "SUCCESS:") << "the probe";
    // Absolute 3A00 lands at project offset 0x2A00, so the project block starts at 0x1000.
    // Absolute 4D000 lands at programs offset 0x1A000, so the programs block starts at 0x33000.
    EXPECT_EQ(model.Execute("pflashwr 3A00 2 ABCD"), "SUCCESS:");
    EXPECT_EQ(model.Execute("pflashwr 4D000 2 1234"), "SUCCESS:");
    EXPECT_EQ(Answer(model.Execute("flashrd 3A00 2")), "ABCD");
    EXPECT_EQ(*model.flash().Read(EmulatorFlash::Region::Project, 0x2A00, 2),
              QByteArray::fromHex("ABCD"));
    EXPECT_EQ(*model.flash().Read(EmulatorFlash::Region::Programs, 0x1A000, 2),
              QByteArray::fromHex("1234"));
    // 0FFF lies before the project block and 3A80 just past it. 4D028 lies past the programs
    // block. The ring-aware flash command and "get ver" are not part of this set.
    for (const char* command :
         {"flashrd 0FFF 1", "flashrd 3A80 1", "pflashwr 4D028 1 00", "proj_flashrd 0 0", "get ver"})
        EXPECT_FALSE(model.Execute(command).contains("SUCCESS:")) << command;

    // A range must lie within its block as a whole, or it would reach ring 2's area.
    const QByteArray ringTwoBefore = model.flash().bytes().mid(10880, 4);
    // Each range ends one byte past a block's end or starts one byte before its beginning. None
    // may write anything, which the unchanged ring-2 bytes then confirm.
    for (const char* command : {"pflashwr 0x3A7F 2 ABCD", "flashrd 3A7F 2", "pflashwr 4D027 2 ABCD",
                                "flashrd 4D027 2", "pflashwr 0xFFF 2 ABCD"})
        EXPECT_FALSE(model.Execute(command).contains("SUCCESS:")) << command;
    EXPECT_EQ(model.flash().bytes().mid(10880, 4), ringTwoBefore);
    // The same addresses with a count of one fit inside the blocks and are accepted.
    EXPECT_EQ(model.Execute("pflashwr 0x3A7F 1 AB"), "SUCCESS:") << "the last byte of the block";
    EXPECT_EQ(model.Execute("pflashwr 4D027 1 CD"), "SUCCESS:");
}

TEST(ControllerModel, ServiceModesOverrideWhatTheFlashRuns)
{
    ControllerModel model({});
    // The ring given to "get state" comes back in the RING field.
    auto state = Map(model.Execute("get state 3"));
    EXPECT_EQ(state.value("RING"), "3");
    EXPECT_EQ(state.value("WORK"), "NONE") << "an erased flash runs nothing";
    EXPECT_EQ(state.value("PROGRAM"), "");
    auto lines = Map(model.Execute("get lines"));
    // Each channel field has one digit per output group, eight with the default layout.
    EXPECT_EQ(lines.value("RED_CHANNEL"), "00000000");
    EXPECT_EQ(lines.value("GREEN_CHANNEL"), "00000000");

    // "light YF" switches a special program whose SPEC_PROG is FLASH and drives every yellow
    // output. "light OS" switches outputs off, and "light undo" returns to what the flash runs.
    EXPECT_EQ(model.Execute("light YF"), "SUCCESS:");
    state = Map(model.Execute("get state 1"));
    EXPECT_EQ(state.value("WORK"), "SPEC_PROG");
    EXPECT_EQ(state.value("SPEC_PROG"), "FLASH");
    EXPECT_EQ(Map(model.Execute("get lines")).value("YEL_CHANNEL"), "11111111");
    EXPECT_EQ(model.Execute("light OS"), "SUCCESS:");
    EXPECT_EQ(Map(model.Execute("get state 1")).value("SPEC_PROG"), "OFF");
    EXPECT_EQ(Map(model.Execute("get lines")).value("GREEN_CHANNEL"), "00000000");
    EXPECT_EQ(model.Execute("light undo"), "SUCCESS:");
    EXPECT_EQ(Map(model.Execute("get state 1")).value("WORK"), "NONE");

    // Ring 5 is beyond the four rings, the ring is missing, or the mode is unknown.
    for (const char* command : {"get state 5", "get state", "light XX"})
        EXPECT_FALSE(model.Execute(command).contains("SUCCESS:")) << command;
}

TEST(ControllerModel, OutputGroupsFollowTheExtensionBlocksOfRingOne)
{
    using namespace layout;
    ControllerModel model({});
    // Offset 0 of the project region is ring 1's block. The extension-block count alone does not
    // change the layout while the marker is absent.
    QByteArray head(4, '\0');
    head[project::kExtensionBlocks] = 2;
    model.flash().Write(EmulatorFlash::Region::Project, 0, head);
    EXPECT_EQ(model.groupCount(), 8) << "no layout marker yet";
    model.flash().Write(EmulatorFlash::Region::Project, project::kLayoutMarker,
                        QByteArray::fromHex("BAAB"));
    // With the marker present and two extension blocks, the count rises from 8 to 24. The channel
    // digits and the ADC fields follow it.
    EXPECT_EQ(model.groupCount(), 24);
    EXPECT_EQ(Map(model.Execute("get lines")).value("RED_CHANNEL").size(), 24u);
    EXPECT_EQ(SplitAnswerFields(Answer(model.Execute("get lineADC")).toStdString()).size(), 24u);
}

TEST(EmulatorFlash, AProjectBlockIsSeenAsItStandsInItsRing)
{
    EmulatorFlash flash;
    // ProjectBlockOfRing takes a zero-based index here, so these two bytes sit at offsets 5 and 6
    // of the block at index 2.
    flash.Write(EmulatorFlash::Region::Project, qsizetype(layout::kProjectBlockSize) * 2 + 5,
                QByteArray::fromHex("0102"));
    flash.Write(EmulatorFlash::Region::Programs, 0, QByteArray::fromHex("0304"));
    for (int ring = 0; ring < layout::kMaxRings; ++ring) {
        SCOPED_TRACE(ring);
        const auto block = flash.ProjectBlockOfRing(ring);
        ASSERT_EQ(block.size(), layout::kProjectBlockSize);
        EXPECT_EQ(block[5], ring == 2 ? 0x01 : 0xFF);
        EXPECT_EQ(block[6], ring == 2 ? 0x02 : 0xFF);
        EXPECT_EQ(block.back(), 0xFF) << "the programs region begins after ring 4's block";
    }
}

TEST(ControllerModel, TestModeSwitchesSingleOutputsAndMeasuresThem)
{
    ControllerModel model({});
    // Single outputs can be switched only in test mode; entering it reports a special program and
    // turns every output off.
    EXPECT_FALSE(model.Execute("channel 3 r on").contains("SUCCESS:")) << "only in test mode";
    EXPECT_EQ(model.Execute("set test on"), "SUCCESS:");
    EXPECT_EQ(Map(model.Execute("get state 1")).value("WORK"), "SPEC_PROG");
    EXPECT_EQ(Map(model.Execute("get lines")).value("RED_CHANNEL"), "00000000")
        << "all off in test mode";
    // Channels are numbered from 1 and the colour is r, g or y; group 3 is the third digit of
    // RED_CHANNEL and field index 2 of the measurements.
    EXPECT_EQ(model.Execute("channel 3 r on"), "SUCCESS:");
    EXPECT_EQ(model.Execute("channel 5 g on"), "SUCCESS:");
    EXPECT_EQ(model.Execute("channel 8 y on"), "SUCCESS:");

    const auto adc = SplitAnswerFields(Answer(model.Execute("get lineADC")).toStdString());
    const auto pwm = SplitAnswerFields(Answer(model.Execute("get linePWM")).toStdString());
    ASSERT_EQ(adc.size(), 8u);
    ASSERT_EQ(pwm.size(), 8u);
    // A switched output's field has no '0' digit and an unswitched one has one. Red current shows
    // in lineADC and green voltage in linePWM, per the messages.
    EXPECT_EQ(adc[2].find('0'), std::string::npos) << "current in red 3";
    EXPECT_NE(adc[4].find('0'), std::string::npos);
    EXPECT_EQ(pwm[4].find('0'), std::string::npos) << "voltage on green 5";
    EXPECT_NE(pwm[2].find('0'), std::string::npos);
    const auto lines = Map(model.Execute("get lines"));
    EXPECT_EQ(lines.value("RED_CHANNEL"), "00100000");
    EXPECT_EQ(lines.value("YEL_CHANNEL"), "00000001");
    EXPECT_EQ(lines.value("GREEN_CHANNEL"), "00001000");

    EXPECT_EQ(model.Execute("channel 3 r off"), "SUCCESS:");
    EXPECT_EQ(Map(model.Execute("get lines")).value("RED_CHANNEL"), "00000000");
    // Groups 9 and 0 lie outside the eight groups, x is no colour, maybe is no state, and the
    // state is missing.
    for (const char* command :
         {"channel 9 r on", "channel 0 r on", "channel 1 x on", "channel 1 r maybe", "channel 1 r"})
        EXPECT_FALSE(model.Execute(command).contains("SUCCESS:")) << command;
    // Leaving test mode clears the flag, and single switching is refused again.
    EXPECT_EQ(model.Execute("set test off"), "SUCCESS:");
    EXPECT_FALSE(model.testMode());
    EXPECT_FALSE(model.Execute("channel 1 r on").contains("SUCCESS:"));
}

TEST(ControllerModel, JournalInWindows1251EndsWithTheMarker)
{
    // With these settings the journal holds three records, as "event used" reports. Records are
    // Windows-1251 bytes, decoded here for comparison.
    ControllerModel model({Protocol::RingAware, 4, 3});
    EXPECT_EQ(model.Execute("event init"), "SUCCESS:");
    EXPECT_EQ(model.Execute("event used"), "SUCCESS:3");
    std::vector<QString> records;
    // A plain "event get" reads the next record. After the third, it answers with the no-events
    // text instead of an error.
    for (int i = 0; i < 3; ++i)
        records.push_back(FromCp1251(Answer(model.Execute("event get"))));
    EXPECT_TRUE(records[0].contains(QStringLiteral("Включение питания")))
        << records[0].toStdString();
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("01.03.2024 08:00:00")));
    EXPECT_EQ(model.Execute("event get"), "SUCCESS:+++NO events");
    // "event get N" reads record N counted from 1, so 2 is the second record and 4 is past the
    // end.
    EXPECT_EQ(FromCp1251(Answer(model.Execute("event get 2"))), records[1]);
    EXPECT_EQ(model.Execute("event get 4"), "SUCCESS:+++NO events");
    // Init moves the reading back to the first record; erase empties the journal.
    EXPECT_EQ(model.Execute("event init"), "SUCCESS:");
    EXPECT_EQ(FromCp1251(Answer(model.Execute("event get"))), records[0]) << "init starts again";
    EXPECT_FALSE(model.Execute("event get x").contains("SUCCESS:"));
    EXPECT_EQ(model.Execute("event erase"), "SUCCESS:");
    EXPECT_EQ(model.Execute("event used"), "SUCCESS:0");
    EXPECT_EQ(model.Execute("event get"), "SUCCESS:+++NO events");
}

TEST(ControllerModel, AJournalGivenByTheTestIsReadFromItsFirstRecord)
{
    ControllerModel model({});
    // The default journal's first record starts with a date. The reading position counts from 1,
    // so one read leaves it at 2.
    EXPECT_TRUE(Answer(model.Execute("event get")).startsWith("01.03.2024"));
    EXPECT_EQ(model.nextJournalRecord(), 2u);
    // A journal set by the test replaces the old one and starts the reading again at record 1.
    model.SetJournal({"one", "\xE4\xE2\xE0"}); // "два"
    EXPECT_EQ(model.nextJournalRecord(), 1u) << "a new journal is read from the start";
    EXPECT_EQ(model.Execute("event used"), "SUCCESS:2");
    EXPECT_EQ(model.Execute("event get"), "SUCCESS:one");
    EXPECT_EQ(model.nextJournalRecord(), 2u);
    EXPECT_EQ(FromCp1251(Answer(model.Execute("event get 2"))), QStringLiteral("два"));
    // A read by position returns that record but leaves the sequential position where it was, so
    // the next plain read still returns record 2.
    EXPECT_EQ(model.nextJournalRecord(), 2u) << "a read by position leaves the reading";
    EXPECT_EQ(model.Execute("event get"), "SUCCESS:\xE4\xE2\xE0");
    EXPECT_EQ(model.Execute("event get"), "SUCCESS:+++NO events");
}

TEST(ControllerModel, ABurntLampSwitchesButMeasuresNothing)
{
    ControllerModel model({});
    // The second argument picks the colour; the comments show 0 as red and 2 as green.
    model.BreakLamp(2, 0); // red 2
    model.BreakLamp(3, 2); // green 3
    EXPECT_EQ(model.Execute("set test on"), "SUCCESS:");
    for (const char* command :
         {"channel 2 r on", "channel 3 r on", "channel 2 g on", "channel 3 g on"})
        EXPECT_EQ(model.Execute(command), "SUCCESS:") << command;
    // Broken lamps still show as switched in the line state.
    EXPECT_EQ(Map(model.Execute("get lines")).value("RED_CHANNEL"), "01100000");
    EXPECT_EQ(Map(model.Execute("get lines")).value("GREEN_CHANNEL"), "01100000");
    // Measurements start with a space and put a space after each field. Red group 2 is broken and
    // reads 0 while red group 3 reads 1. For green, group 2 reads 1 and the broken group 3 reads
    // 0.
    EXPECT_EQ(model.Execute("get lineADC"), "SUCCESS: 0 0 1 0 0 0 0 0 ");
    EXPECT_EQ(model.Execute("get linePWM"), "SUCCESS: 0 1 0 0 0 0 0 0 ");
}

TEST(ControllerModel, ClockInfoEraseAndHelp)
{
    ControllerModel model({});
    EXPECT_EQ(model.Execute("set ds1390_time 31.12.2023-23:59:59"), "SUCCESS:");
    const auto time = Answer(model.Execute("get ds1390_time"));
    // The clock runs, so the read may already show the next second, which crosses into the new
    // year.
    EXPECT_TRUE(time == "31.12.2023-23:59:59" || time == "01.01.2024-00:00:00")
        << time.toStdString();
    // Month 13 and a missing value are refused.
    EXPECT_FALSE(model.Execute("set ds1390_time 31.13.2023-23:59:59").contains("SUCCESS:"));
    EXPECT_FALSE(model.Execute("set ds1390_time").contains("SUCCESS:"));

    EXPECT_TRUE(Answer(model.Execute("get info")).contains("rings=4"));
    EXPECT_EQ(model.Execute("get ver"), "SUCCESS:1.1.0");
    EXPECT_TRUE(Answer(model.Execute("help")).contains("flash_reset 255"));
    EXPECT_EQ(model.Execute("test 1"), "SUCCESS:");

    EXPECT_EQ(model.Execute("proj_flashwr 0 2 0000"), "SUCCESS:");
    // Only 255 is accepted as the reset argument; the refused form leaves the written zeros in
    // place, and the accepted one erases them to FF.
    EXPECT_FALSE(model.Execute("flash_reset 1").contains("SUCCESS:"));
    EXPECT_EQ(Answer(model.Execute("proj_flashrd 0 2")), "0000");
    EXPECT_EQ(model.Execute("flash_reset 255"), "SUCCESS:");
    EXPECT_EQ(Answer(model.Execute("proj_flashrd 0 2")), "FFFF");
}

TEST(ControllerModel, UnknownAndMalformedCommandsHaveNoMarker)
{
    ControllerModel model({});
    // The text "SUCCESS:" sent as a command must not come back as a success. A known command with
    // an extra word is refused too.
    for (const char* command : {"", "   ", "bogus", "get", "get nothing", "set test maybe", "event",
                                "test 2", "SUCCESS:", "get ver now"})
        EXPECT_FALSE(model.Execute(command).contains("SUCCESS:")) << '"' << command << '"';
}

TEST(ControllerModel, FlashAndLogFilesSurviveTheRun)
{
    QTemporaryDir dir;
    const QString flashPath = dir.filePath(QStringLiteral("flash.bin"));
    const QString logPath = dir.filePath(QStringLiteral("commands.log"));
    QString error;
    {
        ControllerModel model({});
        ASSERT_EQ(model.flash().Attach(flashPath, &error), EmulatorFlash::AttachResult::Attached)
            << error.toStdString();
        ASSERT_TRUE(model.AttachLog(logPath, &error));
        EXPECT_EQ(model.Execute("progs_flashwr 1A028 3 C0FFEE"), "SUCCESS:");
        EXPECT_EQ(model.Execute("get ver"), "SUCCESS:1.1.0");
    }
    ControllerModel again({});
    ASSERT_EQ(again.flash().Attach(flashPath, &error), EmulatorFlash::AttachResult::Attached);
    EXPECT_EQ(Answer(again.Execute("progs_flashrd 1A028 3")), "C0FFEE");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds each command on its own line in order, reads as well as writes.
    EXPECT_EQ(log.readAll(), "progs_flashwr 1A028 3 C0FFEE\nget ver\n");
    // A path in a directory that does not exist cannot be attached.
    EXPECT_EQ(again.flash().Attach(dir.filePath(QStringLiteral("missing/flash.bin")), &error),
              EmulatorFlash::AttachResult::Failed);
}

TEST(ControllerModel, AFlashFileOfAnotherSizeIsLeftAlone)
{
    QTemporaryDir dir;
    // An empty file, a file of another size and one a byte larger than the flash are each refused.
    // The error names the path, and the file keeps every byte.
    for (const qsizetype size : {qsizetype(0), qsizetype(117416), EmulatorFlash::kSize + 1}) {
        const QString path = dir.filePath(QStringLiteral("project-%1.bin").arg(size));
        const QByteArray content(size, '\x5A');
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ControllerModel model({});
        QString error;
        EXPECT_EQ(model.flash().Attach(path, &error), EmulatorFlash::AttachResult::WrongSize)
            << size;
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content) << "the file keeps its " << size << " bytes";
    }
}

TEST(FaultInjector, DropsAndCorruptsAReproducibleFraction)
{
    // Each run sends the same 18-character answer 400 times through a new injector and collects
    // what comes out; a dropped answer is an empty optional.
    const auto run = [](FaultInjector::Settings settings) {
        FaultInjector faults(settings);
        std::vector<std::optional<QByteArray>> answers;
        for (int i = 0; i < 400; ++i)
            answers.push_back(faults.Apply("SUCCESS:0123456789"));
        return answers;
    };
    // The fourth value acts as the seed: 7 twice gives the same pattern and 8 gives another. A
    // drop rate of 0.25 expects about 100 losses, and the window is 60 to 140.
    const auto dropped = run({0.25, 0, 0, 7});
    EXPECT_EQ(dropped, run({0.25, 0, 0, 7})) << "the same seed gives the same pattern";
    EXPECT_NE(dropped, run({0.25, 0, 0, 8}));
    const auto lost = std::count(dropped.begin(), dropped.end(), std::nullopt);
    EXPECT_GT(lost, 60);
    EXPECT_LT(lost, 140);

    int changed = 0;
    // A corrupt rate of 0.5 keeps every answer and its length, changes at most one character in
    // each, and expects about 200 changes over 400 answers.
    for (const auto& answer : run({0, 0.5, 0, 3})) {
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->size(), 18);
        int differences = 0;
        for (int i = 0; i < 18; ++i)
            differences += (*answer)[i] != QByteArray("SUCCESS:0123456789")[i];
        EXPECT_LE(differences, 1);
        changed += differences;
    }
    EXPECT_GT(changed, 150);
    EXPECT_LT(changed, 250);
    // A drop rate of 1 loses every answer.
    for (const auto& answer : run({1, 0, 0, 1}))
        EXPECT_FALSE(answer);
}

} // namespace
