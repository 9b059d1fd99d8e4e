// lib
#include "controller/StateMonitor.h"
#include "link/FakeController.h"

// Qt
#include <QSignalSpy>

// Std
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fake controller, a monitor bound to it and a spy that counts every
// stateReceived emission from the test's start; members are built in declaration order, so the
// controller exists before the monitor takes it.
class StateMonitorTest : public ::testing::Test {
protected:
    FakeController controller;
    StateMonitor monitor{controller};
    QSignalSpy received{&monitor, &StateMonitor::stateReceived};
};

} // namespace

TEST_F(StateMonitorTest, ALinkThatDoesNotOpenStartsNoPolling)
{
    // The fake refuses to open its link, so Start fails and nothing may be armed.
    controller.linkOpens = false;
    EXPECT_FALSE(monitor.Start());
    EXPECT_FALSE(monitor.running());
    EXPECT_FALSE(monitor.timerActive());
    // A poll on a monitor that never started is expected to send no command at all.
    monitor.PollState();
    EXPECT_TRUE(controller.sent.empty());
}

TEST_F(StateMonitorTest, APollAsksForTheRingAndTheOutputsIntoOneMap)
{
    ASSERT_TRUE(monitor.Start());
    // Ring 3 is set so the state command visibly carries the ring; without it, later tests show
    // ring 1 being asked.
    monitor.setRing(3);
    // The second answer's key wins over the first's.
    controller.tamper = [](const std::string& command, QByteArray& answer) {
        // The tamper hook rewrites the answer per command: RED_CHANNEL comes in both answers, and
        // the expectations below show the "get lines" value "0110" overwriting the "1" from "get
        // state 3".
        if (command == "get state 3")
            answer = "WORK=PROGRAM PROGRAM=5 RED_CHANNEL=1";
        else if (command == "get lines")
            answer = "RED_CHANNEL=0110 GREEN_CHANNEL=1";
    };
    monitor.PollState();
    // The first poll after the start reads the controller's clock first.
    EXPECT_EQ(controller.sent,
              (std::vector<std::string>{"get ds1390_time", "get state 3", "get lines"}));
    // One finished poll gives exactly one stateReceived.
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(monitor.answerMap().value("PROGRAM"), "5");
    EXPECT_EQ(monitor.answerMap().value("RED_CHANNEL"), "0110");
    // Once a poll finishes, it re-arms the timer for the next one.
    EXPECT_TRUE(monitor.timerActive());

    // The map is emptied before every poll; a failed "get lines" shows nothing, polling goes on.
    controller.drop = [](const std::string& command) { return command == "get lines"; };
    monitor.PollState();
    // The count stays at 1, so a poll whose "get lines" goes unanswered emits no stateReceived.
    EXPECT_EQ(received.count(), 1);
    // GREEN_CHANNEL, present after the first poll, is gone, which proves the map was cleared
    // before the second poll.
    EXPECT_EQ(monitor.answerMap().value("GREEN_CHANNEL"), "");
    EXPECT_TRUE(monitor.timerActive());
}

TEST_F(StateMonitorTest, AStopDuringAPollEndsItWithoutRearming)
{
    ASSERT_TRUE(monitor.Start());
    // rfind with position 0 is a prefix test, so the hook stops the monitor as soon as any "get
    // state" command goes out.
    controller.onSend = [&](const std::string& command) {
        if (command.rfind("get state", 0) == 0)
            monitor.Stop();
    };
    monitor.PollState();
    // "get lines" never follows, and the timer stays off, so a stopped poll ends where it stands.
    EXPECT_EQ(controller.sent, (std::vector<std::string>{"get ds1390_time", "get state 1"}));
    EXPECT_FALSE(monitor.timerActive());
    EXPECT_EQ(received.count(), 0);
}

TEST_F(StateMonitorTest, AStopAndRestartDuringAPollKeepsOneTimer)
{
    ASSERT_TRUE(monitor.Start());
    controller.onSend = [&](const std::string& command) {
        if (command.rfind("get state", 0) == 0) {
            monitor.Stop();
            monitor.Start();
            // The restarted monitor must not arm its own timer here; the poll still running arms
            // it when it returns, leaving a single timer.
            EXPECT_FALSE(monitor.timerActive()); // the running poll arms it when it ends
        }
    };
    monitor.PollState();
    EXPECT_EQ(controller.sent, (std::vector<std::string>{"get ds1390_time", "get state 1"}));
    EXPECT_TRUE(monitor.timerActive());
}

TEST_F(StateMonitorTest, TheTimerKeepsPollingUntilStopped)
{
    ASSERT_TRUE(monitor.Start());
    // These waits run the event loop, so two polls driven only by the timer must arrive within 3 s
    // each.
    ASSERT_TRUE(received.wait(3000));
    ASSERT_TRUE(received.wait(3000));
    monitor.Stop();
    const auto sent = controller.sent.size();
    // Two full intervals plus a 100 ms margin pass with no poll and no further command.
    EXPECT_FALSE(received.wait(2 * StateMonitor::kIntervalMs + 100));
    EXPECT_EQ(controller.sent.size(), sent);
}

TEST_F(StateMonitorTest, ThreeUnansweredPollsInARowMakeTheControllerSilentUntilItAnswers)
{
    QSignalSpy silent(&monitor, &StateMonitor::controllerSilent);
    QSignalSpy answered(&monitor, &StateMonitor::controllerAnswered);
    ASSERT_TRUE(monitor.Start());
    bool dropAll = true;
    // With dropAll set, every command goes unanswered; "get lines" stays dropped afterwards, so
    // stateReceived never fires in this test.
    controller.drop = [&](const std::string& command) { return dropAll || command == "get lines"; };
    monitor.PollState();
    monitor.PollState();
    // A poll cut short by a stop says nothing about the controller.
    controller.onSend = [&](const std::string&) { monitor.Stop(); };
    // This poll is cut short by a stop and is not counted. The stop and restart also restart the
    // count: silent is still 0 after the two polls that follow, and only the third one after the
    // restart (117) emits it.
    monitor.PollState();
    controller.onSend = nullptr;
    ASSERT_TRUE(monitor.Start());
    monitor.PollState();
    monitor.PollState();
    EXPECT_EQ(silent.count(), 0);
    monitor.PollState();
    monitor.PollState();
    // The next silent poll (118) does not emit it again.
    EXPECT_EQ(silent.count(), 1);
    EXPECT_EQ(answered.count(), 0);

    // Only "get state" answers: the controller is there, though nothing is shown.
    dropAll = false;
    // An answered "get state" alone ends the silence and emits controllerAnswered once; later
    // answered polls emit nothing more.
    monitor.PollState();
    EXPECT_EQ(answered.count(), 1);
    monitor.PollState();
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(silent.count(), 1);
}

TEST_F(StateMonitorTest, TheClockIsReadAtTheStartAndAgainOnceTheControllerAnswersAfterAGap)
{
    QSignalSpy clockRead(&monitor, &StateMonitor::clockRead);
    // Speed 0 freezes the model's clock, so every read returns the time set below.
    controller.model.clock().SetSpeed(0);
    controller.model.clock().Set(QDateTime(QDate(2024, 3, 1), QTime(8, 0, 20)));
    bool lost = false;
    bool clockLost = false;
    controller.drop = [&](const std::string& command) {
        // lost drops every command; clockLost drops only the clock command.
        return lost || (clockLost && command == StateMonitor::kClockCommand);
    };
    const std::vector<std::string> poll{"get state 1", "get lines"};
    std::vector<std::string> withClock{StateMonitor::kClockCommand};
    withClock.insert(withClock.end(), poll.begin(), poll.end());
    const struct {
        const char* what;
        bool restart; // before the poll
        bool lost;
        bool clockLost;
        std::vector<std::string> sent;
        // reads is the running total of clockRead emissions after that row. Rows 3 and 4 go
        // unanswered; the clock is read again on the poll after the answer that ends the gap (row
        // 6, total 2). In row 8 the clock read that follows a restart is lost, so row 9 asks for
        // it again without any gap.
        int reads; // so far
    } polls[] = {
        {"the first poll", false, false, false, withClock, 1},
        {"a later poll", false, false, false, poll, 1},
        {"no answer", false, true, false, poll, 1},
        {"still none", false, true, false, poll, 1},
        {"the answer that ends the gap", false, false, false, poll, 1},
        {"the poll after it", false, false, false, withClock, 2},
        {"and on", false, false, false, poll, 2},
        {"the clock's answer lost", true, false, true, withClock, 2},
        {"the clock read again", false, false, false, withClock, 3},
        {"and on again", false, false, false, poll, 3},
    };
    ASSERT_TRUE(monitor.Start());
    for (const auto& p : polls) {
        SCOPED_TRACE(p.what);
        if (p.restart) {
            monitor.Stop();
            ASSERT_TRUE(monitor.Start());
        }
        lost = p.lost;
        clockLost = p.clockLost;
        // Clearing the sent list lets each row compare only the commands of its own poll.
        controller.sent.clear();
        monitor.PollState();
        // A command without an answer goes out with all its attempts.
        std::vector<std::string> sent;
        for (const std::string& command : p.sent) {
            const bool unanswered =
                p.lost || (p.clockLost && command == StateMonitor::kClockCommand);
            // An unanswered command is expected kPollAttempts times in a row and an answered one
            // once; for example, in a "no answer" row each of the two poll commands appears
            // kPollAttempts times.
            sent.insert(sent.end(), unanswered ? StateMonitor::kPollAttempts : 1, command);
        }
        EXPECT_EQ(controller.sent, sent);
        EXPECT_EQ(clockRead.count(), p.reads);
    }
    // The first read carries the frozen time exactly as it was set.
    EXPECT_EQ(clockRead.first().first().toDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(8, 0, 20)));
}

TEST_F(StateMonitorTest, AStopDuringTheClockReadSendsNothingMore)
{
    ASSERT_TRUE(monitor.Start());
    controller.onSend = [&](const std::string&) { monitor.Stop(); };
    monitor.PollState();
    // The stop fires on the first send, which is the clock read, so neither state command follows
    // it and no stateReceived is emitted.
    EXPECT_EQ(controller.sent, std::vector<std::string>{StateMonitor::kClockCommand});
    EXPECT_EQ(received.count(), 0);
}
