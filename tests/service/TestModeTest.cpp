// Test mode and single outputs against a scripted controller.

// lib
#include "service/TestMode.h"
#include "service/ScriptedLink.h"

// Std
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using Colour = TestMode::Colour;

class TestModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        link.answer = [this](const QByteArray& command) -> std::optional<QByteArray> {
            if (refused.contains(command))
                return std::nullopt;
            if (command == "get lineADC")
                return currentAnswer;
            if (command == "get linePWM")
                return voltageAnswer;
            return QByteArray();
        };
        testMode.setPause([this](int ms) { pauses.push_back(ms); });
        QObject::connect(&testMode, &TestMode::resultsCleared, [this] { results.clear(); });
        QObject::connect(&testMode, &TestMode::resultLine,
                         [this](const QString& line) { results << line; });
    }

    void SwitchOn()
    {
        ASSERT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Succeeded);
        link.sent.clear();
    }

    ScriptedLink link;
    RecordingFrame frame;
    TestMode testMode{link, frame};
    QByteArrayList refused; // commands the controller does not carry out
    QByteArray currentAnswer = " 1 1 1 1 1 1 1 1 ";
    QByteArray voltageAnswer = " 1 1 1 1 1 1 1 1 ";
    std::vector<int> pauses;
    QStringList results;
};

} // namespace

TEST_F(TestModeTest, SwitchingOnStopsTheMonitorAndNeedsTheControllersYes)
{
    EXPECT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Succeeded);
    EXPECT_EQ(frame.monitorStops, 1);
    EXPECT_EQ(link.sent, QByteArrayList{"set test on"});
    EXPECT_TRUE(testMode.testMode());

    refused << "set test on";
    link.sent.clear();
    EXPECT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Failed);
    EXPECT_EQ(link.count("set test on"), TestMode::kAttempts);
    EXPECT_FALSE(testMode.testMode());

    refused.clear();
    SwitchOn();
    link.linkOpens = false;
    EXPECT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::LinkFailed);
    EXPECT_FALSE(testMode.testMode());
    EXPECT_TRUE(link.sent.isEmpty());
}

TEST_F(TestModeTest, SwitchingOffOpensTheLinkAndKeepsTheFlagWhenRefused)
{
    SwitchOn();
    refused << "set test off";
    const int opens = link.opens;
    EXPECT_EQ(testMode.SwitchTestModeOff(), CommandOutcome::Failed);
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
        QByteArrayList commands;
        QStringList results;
        std::vector<int> pauses;
    };
    const std::vector<Case> cases = {
        {"green voltage missing in the fifth field",
         5,
         Colour::Green,
         {},
         " 1 1 1 1 0 1 ",
         {"channel 5 g on", "get linePWM"},
         {u"Канал 5 З"_s, u"ВКЛ!"_s, u"Напряжения нет."_s},
         {100, 1000}},
        {"green voltage present",
         2,
         Colour::Green,
         {},
         "1 1",
         {"channel 2 g on", "get linePWM"},
         {u"Канал 2 З"_s, u"ВКЛ!"_s, u"Напряжение есть."_s},
         {100, 1000}},
        {"red field 10 holds a zero",
         3,
         Colour::Red,
         "1 1 10 1",
         {},
         {"channel 3 r on", "get lineADC"},
         {u"Канал 3 К"_s, u"ВКЛ!"_s, u"Тока нет."_s},
         {100, 1000}},
        {"red current present, spaces run together",
         3,
         Colour::Red,
         "  7   7  25\r",
         {},
         {"channel 3 r on", "get lineADC"},
         {u"Канал 3 К"_s, u"ВКЛ!"_s, u"Ток есть."_s},
         {100, 1000}},
        {"fewer fields than the group",
         6,
         Colour::Red,
         "1 1 1",
         {},
         {"channel 6 r on", "get lineADC"},
         {u"Канал 6 К"_s, u"ВКЛ!"_s, u"Нет данных по группе 6"_s},
         {100, 1000}},
        {"yellow is not measured",
         24,
         Colour::Yellow,
         {},
         {},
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
        testMode.SwitchOutputOn(c.group, c.colour);
        EXPECT_EQ(link.sent, c.commands);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(pauses, c.pauses);
    }
}

TEST_F(TestModeTest, NothingIsSwitchedOnOutsideTestModeOrWhenTheControllerRefuses)
{
    testMode.SwitchOutputOn(1, Colour::Red);
    EXPECT_TRUE(link.sent.isEmpty());
    EXPECT_EQ(link.opens, 0);
    EXPECT_TRUE(results.isEmpty());

    SwitchOn();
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
    testMode.setPause([this](int) { testMode.SwitchOutputOn(4, Colour::Green); });
    testMode.SwitchOutputOn(1, Colour::Red);
    EXPECT_EQ(link.sent, (QByteArrayList{"channel 1 r on", "get lineADC"}));
    EXPECT_FALSE(testMode.outputCheckRunning());
}

TEST_F(TestModeTest, SwitchingOffNeedsNoTestModeAndShowsOnlyItsResult)
{
    results = QStringList{QStringLiteral("Канал 2 Ж"), QStringLiteral("ВКЛ!")};
    EXPECT_EQ(testMode.SwitchOutputOff(2, Colour::Yellow), CommandOutcome::Succeeded);
    EXPECT_EQ(link.sent, QByteArrayList{"channel 2 y off"});
    EXPECT_EQ(results, QStringList{u"ВЫКЛ!"_s});

    refused << "channel 2 y off";
    EXPECT_EQ(testMode.SwitchOutputOff(2, Colour::Yellow), CommandOutcome::Failed);
    EXPECT_EQ(results, QStringList{u"ВЫКЛ!"_s});
}

TEST_F(TestModeTest, ForcedModesOpenTheLinkAndReportInTheStatusLine)
{
    struct Case {
        TestMode::ForcedMode mode;
        QByteArray command;
        QString done;
    };
    const Case cases[] = {
        {TestMode::ForcedMode::Flashing, "light YF", u"OK. ЖМ установлен"_s},
        {TestMode::ForcedMode::Off, "light OS", u"OK. ОС установлен"_s},
        {TestMode::ForcedMode::Cancel, "light undo", u"OK. Сервисные режимы отменены!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        refused.clear();
        link.sent.clear();
        const int opens = link.opens;
        testMode.SetForcedMode(c.mode);
        EXPECT_EQ(link.opens, opens + 1);
        EXPECT_EQ(link.sent, QByteArrayList{c.command});
        EXPECT_EQ(frame.status(), c.done);

        refused << c.command;
        testMode.SetForcedMode(c.mode);
        EXPECT_EQ(link.count(c.command), 1 + TestMode::kForcedModeAttempts);
        EXPECT_EQ(frame.status(), QStringLiteral("Ошибка"));
    }
}
