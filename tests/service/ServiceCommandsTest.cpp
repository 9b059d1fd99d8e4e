// The clock, the information text and the flash erase against the emulator's controller.

// lib
#include "service/ServiceCommands.h"
#include "link/FakeController.h"
#include "service/RecordingFrame.h"

// Std
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

class ServiceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        link.model.clock().Set(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3)));
        link.model.clock().SetSpeed(0);
        link.drop = [this](const std::string&) { return !answering; };
        // The serial link leaves the controller's carriage return in the answer.
        link.tamper = [](const std::string& command, QByteArray& answer) {
            if (command == "get ds1390_time")
                answer += '\r';
        };
    }

    FakeController link;
    RecordingFrame frame;
    ServiceCommands commands{link, frame};
    bool answering = true;
};

} // namespace

TEST_F(ServiceCommandsTest, SettingTheClockSendsTheLocalTime)
{
    const QDateTime time(QDate(2024, 3, 1), QTime(9, 5, 3));
    EXPECT_EQ(commands.SetClock(time), CommandOutcome::Succeeded);
    EXPECT_EQ(link.sent, std::vector<std::string>{"set ds1390_time 01.03.2024-09:05:03"});
    EXPECT_EQ(frame.status(), u"Время установлено!!!"_s);
    EXPECT_EQ(frame.monitorStops, 1);

    answering = false;
    EXPECT_EQ(commands.SetClock(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))),
              CommandOutcome::Failed);
    EXPECT_EQ(link.sent.back(), "set ds1390_time 31.12.2023-23:59:59");
    EXPECT_EQ(link.count(link.sent.back()), ServiceCommands::kClockAttempts);
    EXPECT_EQ(frame.status(), u"Ошибка!!!!. Время НЕ установлено!!!!1"_s);

    // Without a link nothing is sent.
    link.linkOpens = false;
    EXPECT_EQ(commands.SetClock(time), CommandOutcome::LinkFailed);
    EXPECT_EQ(link.sent.size(), 2u);

    // A year the clock chip does not keep is not sent: a PC whose own clock is far off must not
    // set the controller's.
    link.linkOpens = true;
    for (const int year : {1999, 2100, 9999}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(commands.SetClock(QDateTime(QDate(year, 1, 1), QTime(0, 0))),
                  CommandOutcome::Failed);
        EXPECT_EQ(link.sent.size(), 2u);
        EXPECT_TRUE(frame.status().contains(u"2000..2099"_s)) << frame.status().toStdString();
    }
}

TEST_F(ServiceCommandsTest, ReadingTheClockAndTheInformation)
{
    auto clock = commands.ReadClock();
    EXPECT_EQ(clock.outcome, CommandOutcome::Succeeded);
    EXPECT_EQ(clock.answer, "01.03.2024-09:05:03\r");
    EXPECT_EQ(frame.monitorStops, 1);
    auto info = commands.ReadInfo();
    EXPECT_EQ(info.answer, "dk-emulator 1.1.0 rings=4 protocol=ring-aware groups=8");
    EXPECT_EQ(frame.status(), u"OK. "_s);
    EXPECT_EQ(frame.monitorStops, 1); // the monitor goes on while the information is read

    answering = false;
    link.sent.clear();
    EXPECT_EQ(commands.ReadClock().outcome, CommandOutcome::Failed);
    EXPECT_EQ(commands.ReadInfo().outcome, CommandOutcome::Failed);
    EXPECT_EQ(frame.status(), u"Ошибка"_s);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"get ds1390_time", "get info", "get info"}));

    link.linkOpens = false;
    frame.statusLines.clear();
    EXPECT_EQ(commands.ReadInfo().outcome, CommandOutcome::LinkFailed);
    EXPECT_TRUE(frame.statusLines.isEmpty());
}

TEST_F(ServiceCommandsTest, EraseFlashOnlyAfterYes)
{
    frame.answers = {false};
    commands.EraseFlash();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.opens, 0);
    // The Part's question, then what goes with the chip: the project and the journal.
    EXPECT_EQ(frame.questions,
              QStringList{u"Стирание|Полное стирание микросхемы FLASH памяти!!! Продолжить?\n\n"
                          u"Проект и журнал событий в ДК будут стерты."_s});

    frame.answers = {true};
    commands.EraseFlash();
    EXPECT_EQ(link.sent, std::vector<std::string>{"flash_reset 255"});
    EXPECT_EQ(frame.status(), u"Очистка - ОК!"_s);

    answering = false;
    frame.answers = {true};
    commands.EraseFlash();
    EXPECT_EQ(link.count("flash_reset 255"), 1 + ServiceCommands::kFlashEraseAttempts);
    EXPECT_EQ(frame.status(), u"ОШИБКА!!"_s);
}
