// Test mode and single outputs against the emulator's controller.

// lib
#include "service/TestMode.h"
#include "link/FakeController.h"
#include "model/ProjectStore.h"
#include "service/RecordingFrame.h"

// Std
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using Colour = TestMode::Colour;
using Sent = std::vector<std::string>;

// Wires a TestMode to a FakeController whose answers the test can override per command, records
// each pause instead of waiting it out, and collects the lines TestMode emits, so tests compare
// sent commands, pauses and results.
class TestModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 24 outputs: ring 1 in the flash has two extension blocks.
        RingImage ring{};
        ring.project[layout::project::kExtensionBlocks] = 2;
        StampRingFrame(ring, true);
        link.storeRing(0, ring);
        // The hook is asked before the emulator model answers: an empty array stands for a refused
        // command, a value replaces the model's answer, and nullopt lets the model answer.
        link.instead = [this](const std::string& command) -> std::optional<QByteArray> {
            if (refused.contains(QByteArray::fromStdString(command)))
                return QByteArray();
            // A default-constructed answer is null, so only tests that set an answer override the
            // model's measurement.
            if (command == "get lineADC" && !currentAnswer.isNull())
                return "SUCCESS:" + currentAnswer;
            if (command == "get linePWM" && !voltageAnswer.isNull())
                return "SUCCESS:" + voltageAnswer;
            return std::nullopt;
        };
        // With pauses recorded rather than slept, the tests run at once and can check each wait of
        // an output check.
        testMode.setPause([this](int ms) { pauses.push_back(ms); });
        // Tests seed the results with "old", so a list without it proves that resultsCleared was
        // emitted before the new lines.
        QObject::connect(&testMode, &TestMode::resultsCleared, [this] { results.clear(); });
        QObject::connect(&testMode, &TestMode::resultLine,
                         [this](const QString& line) { results << line; });
    }

    // An ASSERT inside this helper returns only from the helper, not from the calling test.
    // Clearing the sent commands leaves the caller's expectations with only its own commands.
    void SwitchOn()
    {
        ASSERT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Succeeded);
        link.sent.clear();
    }

    FakeController link;
    RecordingFrame frame;
    TestMode testMode{link, frame};
    QByteArrayList refused; // commands the controller does not carry out
    // Measurements of a real controller that the model never gives (numbers other than 0 and 1,
    // fields missing); null: the model measures its outputs.
    QByteArray currentAnswer;
    QByteArray voltageAnswer;
    std::vector<int> pauses;
    QStringList results;
};

} // namespace

TEST_F(TestModeTest, SwitchingOnStopsTheMonitorAndNeedsTheControllersYes)
{
    EXPECT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Succeeded);
    EXPECT_EQ(frame.monitorStops, 1);
    EXPECT_EQ(link.sent, Sent{"set test on"});
    EXPECT_TRUE(testMode.testMode());

    // A refused switch-on is sent exactly kAttempts times and leaves the flag off.
    refused << "set test on";
    link.sent.clear();
    EXPECT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Failed);
    EXPECT_EQ(link.count("set test on"), TestMode::kAttempts);
    EXPECT_FALSE(testMode.testMode());

    refused.clear();
    SwitchOn();
    // The flag was on from SwitchOn, yet a link that does not open turns it off and sends nothing.
    link.linkOpens = false;
    EXPECT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::LinkFailed);
    EXPECT_FALSE(testMode.testMode());
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(TestModeTest, SwitchingOffOpensTheLinkAndKeepsTheFlagWhenRefused)
{
    SwitchOn();
    refused << "set test off";
    const int opens = link.opens;
    EXPECT_EQ(testMode.SwitchTestModeOff(), CommandOutcome::Failed);
    // Switching off opens the link once more, whether or not test mode was switched on in this
    // session.
    EXPECT_EQ(link.opens, opens + 1);
    EXPECT_EQ(link.count("set test off"), TestMode::kAttempts);
    EXPECT_TRUE(testMode.testMode());

    refused.clear();
    EXPECT_EQ(testMode.SwitchTestModeOff(), CommandOutcome::Succeeded);
    EXPECT_FALSE(testMode.testMode());
}

TEST_F(TestModeTest, AnOutputSwitchedOnIsCheckedByItsLamp)
{
    struct Case {
        const char* name;
        int group;
        Colour colour;
        QByteArray current;
        QByteArray voltage;
        bool lampBurnt; // the switched lamp measures nothing
        Sent commands;
        QStringList results;
        std::vector<int> pauses;
    };
    // The group picks the field of the measurement answer. Group 3 reads the third field: "10" in
    // "1 1 10 1" gives no current, while "25" in "  7   7  25\r" gives current, because runs of
    // spaces and the trailing carriage return add no fields. Group 6 against three fields gives no
    // data. Yellow is switched on but never measured, so only the first pause of 100 ms occurs.
    const std::vector<Case> cases = {
        {"green voltage missing in the fifth field",
         5,
         Colour::Green,
         {},
         {},
         true,
         {"channel 5 g on", "get linePWM"},
         {u"Канал 5 З"_s, u"ВКЛ!"_s, u"Напряжения нет."_s},
         {100, 1000}},
        {"green voltage present",
         2,
         Colour::Green,
         {},
         {},
         false,
         {"channel 2 g on", "get linePWM"},
         {u"Канал 2 З"_s, u"ВКЛ!"_s, u"Напряжение есть."_s},
         {100, 1000}},
        {"red field 10 holds a zero",
         3,
         Colour::Red,
         "1 1 10 1",
         {},
         false,
         {"channel 3 r on", "get lineADC"},
         {u"Канал 3 К"_s, u"ВКЛ!"_s, u"Тока нет."_s},
         {100, 1000}},
        {"red current present, spaces run together",
         3,
         Colour::Red,
         "  7   7  25\r",
         {},
         false,
         {"channel 3 r on", "get lineADC"},
         {u"Канал 3 К"_s, u"ВКЛ!"_s, u"Ток есть."_s},
         {100, 1000}},
        {"fewer fields than the group",
         6,
         Colour::Red,
         "1 1 1",
         {},
         false,
         {"channel 6 r on", "get lineADC"},
         {u"Канал 6 К"_s, u"ВКЛ!"_s, u"Нет данных по группе 6"_s},
         {100, 1000}},
        {"yellow is not measured",
         24,
         Colour::Yellow,
         {},
         {},
         false,
         {"channel 24 y on"},
         {u"Канал 24 Ж"_s, u"ВКЛ!"_s},
         {100}},
    };
    SwitchOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.sent.clear();
        pauses.clear();
        results = QStringList{QStringLiteral("old")};
        currentAnswer = c.current;
        voltageAnswer = c.voltage;
        // A broken lamp is not repaired between cases, and no later case uses group 5 green.
        if (c.lampBurnt)
            link.model.BreakLamp(c.group, static_cast<int>(c.colour));
        testMode.SwitchOutputOn(c.group, c.colour);
        EXPECT_EQ(link.sent, c.commands);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(pauses, c.pauses);
    }
}

TEST_F(TestModeTest, NothingIsSwitchedOnOutsideTestModeOrWhenTheControllerRefuses)
{
    // Outside test mode the call does not even open the link, and it neither clears nor adds
    // results.
    testMode.SwitchOutputOn(1, Colour::Red);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.opens, 0);
    EXPECT_TRUE(results.isEmpty());

    SwitchOn();
    // A refused switch-on is retried kAttempts times and is never followed by a measurement or a
    // pause. Its only visible effect is the cleared results.
    refused << "channel 1 r on";
    results = QStringList{QStringLiteral("old")};
    testMode.SwitchOutputOn(1, Colour::Red);
    EXPECT_EQ(link.count("channel 1 r on"), TestMode::kAttempts);
    EXPECT_EQ(link.count("get lineADC"), 0);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(pauses.empty());

    // A failed measurement adds no verdict.
    refused = {"get lineADC"};
    testMode.SwitchOutputOn(2, Colour::Red);
    EXPECT_EQ(results, (QStringList{u"Канал 2 К"_s, u"ВКЛ!"_s}));
}

TEST_F(TestModeTest, ASecondPressDuringTheCheckIsIgnored)
{
    SwitchOn();
    // The pause callback presses again in the middle of the check. The nested call sends nothing,
    // and the running flag is down again once the outer check ends.
    testMode.setPause([this](int) { testMode.SwitchOutputOn(4, Colour::Green); });
    testMode.SwitchOutputOn(1, Colour::Red);
    EXPECT_EQ(link.sent, (Sent{"channel 1 r on", "get lineADC"}));
    EXPECT_FALSE(testMode.outputCheckRunning());
}

TEST_F(TestModeTest, SwitchingOffNeedsNoTestModeAndShowsOnlyItsResult)
{
    // The controller is in test mode, but this configurator has not switched it on.
    ASSERT_TRUE(link.model.Execute("set test on").startsWith("SUCCESS:"));
    results = QStringList{QStringLiteral("Канал 2 Ж"), QStringLiteral("ВКЛ!")};
    EXPECT_EQ(testMode.SwitchOutputOff(2, Colour::Yellow), CommandOutcome::Succeeded);
    EXPECT_EQ(link.sent, Sent{"channel 2 y off"});
    EXPECT_EQ(results, QStringList{u"ВЫКЛ!"_s});

    // A refused switch-off returns Failed and leaves the earlier "ВЫКЛ!" in place, adding no line.
    refused << "channel 2 y off";
    EXPECT_EQ(testMode.SwitchOutputOff(2, Colour::Yellow), CommandOutcome::Failed);
    EXPECT_EQ(results, QStringList{u"ВЫКЛ!"_s});
}

TEST_F(TestModeTest, ForcedModesOpenTheLinkAndReportInTheStatusLine)
{
    struct Case {
        TestMode::ForcedMode mode;
        std::string command;
        QString done;
    };
    const Case cases[] = {
        {TestMode::ForcedMode::Flashing, "light YF", u"OK. ЖМ установлен"_s},
        {TestMode::ForcedMode::Off, "light OS", u"OK. ОС установлен"_s},
        {TestMode::ForcedMode::Cancel, "light undo", u"OK. Сервисные режимы отменены!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        refused.clear();
        link.sent.clear();
        const int opens = link.opens;
        // Each forced mode opens the link once and reports through the frame's status line.
        testMode.SetForcedMode(c.mode);
        EXPECT_EQ(link.opens, opens + 1);
        EXPECT_EQ(link.sent, Sent{c.command});
        EXPECT_EQ(frame.status(), c.done);

        // When refused, the command is sent once and then repeated kForcedModeAttempts times
        // before the status shows the error.
        refused << QByteArray::fromStdString(c.command);
        testMode.SetForcedMode(c.mode);
        EXPECT_EQ(link.count(c.command), 1 + TestMode::kForcedModeAttempts);
        EXPECT_EQ(frame.status(), QStringLiteral("Ошибка"));
    }
}
