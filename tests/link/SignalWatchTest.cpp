// The signal heads of the controller window over the emulator's model: at every poll they show
// the lamps the emulator lights, and they go stale at the first poll without an answer.

// lib
#include "controller/SignalHeadsView.h"
#include "controller/SignalRecordView.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "link/FakeController.h"
#include "machine/LampOutputs.h"
#include "machine/ProjectRunner.h"
#include "model/Programs.h"
#include "support/AppFixture.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace layout;

namespace {

// The new project's program 1 (directions 1 and 2, a cycle of 32 s from midnight) loaded into
// the emulator's model, whose clock runs ten times faster than steady ticks the test moves.
class SignalWatchTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        store->NewProject();
        RingImage image = store->current();
        StampRingFrame(image, true);
        controller.storeRing(0, image);
        controller.model.clock() = EmulatorClock([this] { return ticks; });
        controller.model.clock().Set(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        controller.model.clock().SetSpeed(10);
        form()->setCommandLink(controller);
        form()->signalWatch()->setClock([this] { return controller.model.clock().Now(); });
        // What the emulator lights when it answers "get lines".
        controller.tamper = [this](const std::string& command, QByteArray&) {
            if (command == "get lines")
                lampsAnswered = LampsOf(*runner.RunningBlock(0),
                                        runner.ActivityAt(0, controller.model.clock().LocalNow()));
        };
        form()->OpenWindow();
        watch()->click();
    }

    TForm10* form() { return windows->controller(); }
    QToolButton* watch() { return find<QToolButton>(form(), "SpeedButtonWatch"); }
    SignalHeadsView* heads() { return form()->signalWatch()->headsView(); }
    QString phaseTime() { return find<QLabel>(form(), "LabelPhaseTime")->text(); }
    QString summary();

    // One poll a controller's second later.
    void Poll()
    {
        ticks += 100;
        form()->monitor()->PollState();
    }

    qint64 ticks = 0;
    FakeController controller;
    ProjectRunner runner{controller.model.flash()};
    RingLamps lampsAnswered;
};

} // namespace

TEST_F(SignalWatchTest, AtEveryPollTheHeadsShowTheEmulatorsLampsAndHowLongTheyHaveShownThem)
{
    std::array<int, 2> changedAt{};
    std::array<std::uint8_t, 2> shown{};
    int phase = 0;
    int phaseStart = 0;
    for (int second = 1; second <= 70; ++second) {
        Poll();
        ASSERT_FALSE(heads()->stale());
        ASSERT_EQ(heads()->heads().size(), 2u);
        for (std::size_t d = 0; d < 2; ++d) {
            const std::uint8_t lamps =
                lampsAnswered.directions[d] & (kRedLamp | kYellowLamp | kGreenLamp);
            if (second == 1 || lamps != shown[d])
                changedAt[d] = second;
            shown[d] = lamps;
            EXPECT_EQ(heads()->litLamps(static_cast<int>(d)), lamps) << second << ' ' << d;
            EXPECT_EQ(heads()->heads()[d].seconds, second - changedAt[d]) << second << ' ' << d;
            EXPECT_FALSE(heads()->heads()[d].reading.disagrees);
        }
        // Phase 1 runs seconds 0..15 of the cycle, phase 2 seconds 16..31.
        const int phaseNow = (second % 32) < 16 ? 1 : 2;
        if (phaseNow != phase)
            phaseStart = second;
        phase = phaseNow;
        EXPECT_EQ(phaseTime(),
                  QStringLiteral("Фаза %1 идёт %2 с").arg(phase).arg(second - phaseStart))
            << second;
    }
}

TEST_F(SignalWatchTest, UnderAFrozenClockTheHeadsKeepTheirLampsAndTheirTimeStandsStill)
{
    controller.model.clock().SetSpeed(0);
    controller.model.clock().Set(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 14)));
    for (int poll = 0; poll < 3; ++poll) {
        Poll();
        EXPECT_EQ(heads()->litLamps(0), heads::kYellowLit);
        EXPECT_EQ(heads()->litLamps(1), heads::kRedLit | heads::kYellowLit);
        EXPECT_EQ(heads()->heads()[0].seconds, 0);
    }
}

TEST_F(SignalWatchTest, HeadsGoStaleAtTheFirstPollWithoutAnAnswerUntilTheNextAnswer)
{
    Poll();
    ASSERT_NE(heads()->litLamps(0), 0);
    bool lost = true;
    controller.drop = [&](const std::string&) { return lost; };
    Poll();
    EXPECT_TRUE(heads()->stale());
    EXPECT_EQ(heads()->litLamps(0), 0);
    EXPECT_EQ(heads()->litLamps(1), 0);
    EXPECT_EQ(phaseTime(), QStringLiteral("устарело"));
    Poll();
    EXPECT_TRUE(heads()->stale());

    lost = false;
    Poll();
    EXPECT_FALSE(heads()->stale());
    EXPECT_EQ(heads()->litLamps(0),
              lampsAnswered.directions[0] & (kRedLamp | kYellowLamp | kGreenLamp));
    // What happened while the link was lost is unknown: the times start over.
    EXPECT_EQ(heads()->heads()[0].seconds, 0);
}

TEST_F(SignalWatchTest, TheControllersClockIsReadAtTheStartFollowedAndReadAgainAfterALostLink)
{
    // A controller's clock of real time, and the steady clock of the PC beside it.
    controller.model.clock().SetSpeed(1);
    form()->signalWatch()->setSteadyClock([this] { return ticks; });
    const auto shown = [this] { return find<QLabel>(form(), "LabelControllerClock")->text(); };
    const auto controllerClock = [this] {
        return controller.model.clock().Now().toString(
            QStringLiteral("'Часы ДК: 'dd.MM.yyyy HH:mm:ss"));
    };
    const auto secondPoll = [this] {
        ticks += 1000;
        form()->monitor()->PollState();
    };
    for (int second = 0; second < 3; ++second) {
        secondPoll();
        EXPECT_EQ(shown(), controllerClock()) << second;
    }
    EXPECT_EQ(controller.count("get ds1390_time"), 1);

    // Set on behind the monitor's back: the clock shown goes on from what was read.
    controller.model.clock().Set(QDateTime(QDate(2024, 3, 1), QTime(1, 0, 3)));
    secondPoll();
    EXPECT_EQ(shown(), QStringLiteral("Часы ДК: 01.03.2024 00:00:04"));

    bool lost = true;
    controller.drop = [&](const std::string&) { return lost; };
    secondPoll();
    EXPECT_TRUE(heads()->stale());
    lost = false;
    secondPoll(); // the answer that ends the stale stretch
    EXPECT_EQ(shown(), QStringLiteral("Часы ДК: 01.03.2024 00:00:06"));
    secondPoll();
    EXPECT_EQ(controller.count("get ds1390_time"), 2);
    EXPECT_EQ(shown(), controllerClock());
    EXPECT_EQ(shown(), QStringLiteral("Часы ДК: 01.03.2024 01:00:07"));
}

TEST_F(SignalWatchTest, TheSavedRecordHoldsTheEmulatorsStatesAndTheStripBesideIt)
{
    std::string expected = "time,ring,direction,state\n";
    for (int second = 1; second <= 40; ++second) {
        Poll();
        const std::string time = QDateTime(QDate(2024, 3, 1), QTime(0, 0).addSecs(second))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.000"))
                                     .toStdString();
        for (std::size_t d = 0; d < 2; ++d)
            expected += time + ",1," + std::to_string(d + 1) + ','
                        + heads::StateName(heads::ShownState(
                            lampsAnswered.directions[d] & (kRedLamp | kYellowLamp | kGreenLamp)))
                        + '\n';
    }
    dialogs.savePaths.push_back(tempPath("street.csv"));
    QTest::mouseClick(find<QPushButton>(form(), "ButtonSaveRecord"), Qt::LeftButton);
    EXPECT_EQ(dialogs.saveProposed, QStringLiteral("Проект-запись.csv"))
        << "a project without a file";
    QFile csv(tempPath("street.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().toStdString(), expected);
    const QImage strip(tempPath("street.png"));
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip.size(), form()->signalWatch()->recordView()->size());
    // Second 36, in the rows of direction 1 (green from 32 to 42) and 2 (red).
    const auto* view = form()->signalWatch()->recordView();
    const int x = view->XOf(1'709'251'200'000LL + 36'000);
    EXPECT_EQ(strip.pixelColor(x, view->RowTop(0) + 5), QColor(0, 128, 0));
    EXPECT_EQ(strip.pixelColor(x, view->RowTop(1) + 5), QColor(255, 0, 0));
}

TEST_F(SignalWatchTest, TheStripsHintTellsTheTimeAndTheStateThere)
{
    for (int second = 1; second <= 20; ++second)
        Poll();
    auto* pages = find<QTabWidget>(form(), "PageControl1");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    auto* view = form()->signalWatch()->recordView();
    ASSERT_TRUE(view->isVisible());
    // The hint the pointer resting at a point brings up; nothing where the record is not.
    const auto hintAt = [view](const QPoint& point) {
        QHelpEvent event(QEvent::ToolTip, point, view->mapToGlobal(point));
        QApplication::sendEvent(view, &event);
        return event.isAccepted() ? QToolTip::text() : QString();
    };
    // Second 14 of the cycle: direction 1 yellow, direction 2 red and yellow.
    const int x = view->XOf(1'709'251'200'000LL + 14'000);
    EXPECT_EQ(hintAt({x, view->RowTop(1) + 4}),
              QStringLiteral("00:00:14  2 транспорт: красный с жёлтым"));
    EXPECT_EQ(hintAt({x, view->RowTop(0) + 4}), QStringLiteral("00:00:14  1 транспорт: жёлтый"));
    EXPECT_EQ(hintAt({view->XOf(1'709'251'200'000LL), view->RowTop(0) + 4}), QString())
        << "before the first poll";
    EXPECT_EQ(hintAt({x, view->RowTop(2) + 4}), QString()) << "below the last direction";
    EXPECT_EQ(hintAt({2, view->RowTop(1) + 4}), QStringLiteral("2 транспорт"));
}

QString SignalWatchTest::summary()
{
    return find<QLabel>(form(), "LabelTimingCheck")->text();
}

TEST_F(SignalWatchTest, ASoundRunMatchesTheProject)
{
    for (int second = 1; second <= 70; ++second)
        Poll();
    EXPECT_EQ(form()->signalWatch()->timingCheck().stepsTimed, 3);
    // Each of the three phases seen whole: the flashing green and the yellow of the direction
    // that loses its green, the red with yellow of the one that gains it.
    EXPECT_EQ(form()->signalWatch()->timingCheck().transitionStepsTimed, 9);
    EXPECT_TRUE(form()->signalWatch()->timingCheck().deviations.empty());
    EXPECT_EQ(summary(), QStringLiteral("соответствует проекту"));
    EXPECT_TRUE(form()->signalWatch()->recordView()->marks().empty());
}

TEST_F(SignalWatchTest, APlantedDelayIsTheOneDeviationMarked)
{
    // Phase 2 holds its green 5 s longer: phase 1 runs seconds 0..15 of a cycle of 37 s, phase 2
    // seconds 16..36; seen whole is phase 2 from 16 to 37 and phase 1 from 37 to 53.
    controller.model.setPhaseFault({.phase = 1, .delaySeconds = 5});
    for (int second = 1; second <= 60; ++second)
        Poll();
    const auto& check = form()->signalWatch()->timingCheck();
    // The transitions of both phases seen whole ran as planned: only the longer phase deviates.
    EXPECT_EQ(check.transitionStepsTimed, 6);
    ASSERT_EQ(check.deviations.size(), 1u);
    EXPECT_EQ(check.deviations[0].kind, heads::Deviation::Kind::Longer);
    EXPECT_EQ(check.deviations[0].direction, 0);
    EXPECT_EQ(check.deviations[0].phase, 2);
    EXPECT_EQ(check.deviations[0].seenSeconds, 21);
    EXPECT_EQ(check.deviations[0].plannedSeconds, 16);
    EXPECT_EQ(summary(),
              QStringLiteral("отклонений от проекта: 1, наибольшее: фаза 2 шла 21 с вместо 16 с"));
    EXPECT_EQ(form()->signalWatch()->recordView()->marks(),
              std::vector<std::int64_t>{check.deviations[0].ms});
}

TEST_F(SignalWatchTest, APlantedSkipIsTheOneDeviation)
{
    // Program 1 gets a third phase, and the controller leaves out phase 2.
    InsertPhase(ProgramBytes(store->current().programs, 0), 1);
    RingImage image = store->current();
    StampRingFrame(image, true);
    controller.storeRing(0, image);
    const PhaseFault skip{.phase = 1, .skip = true};
    controller.model.setPhaseFault(skip);
    const int cycle = ProgramTimeline(image.project, ProgramBytes(image.programs, 0), skip).cycle();
    // One whole cycle and the first second of the next: phase 1, 3, and 1 again.
    for (int second = 1; second <= cycle; ++second)
        Poll();
    const auto& check = form()->signalWatch()->timingCheck();
    ASSERT_EQ(check.deviations.size(), 1u);
    EXPECT_EQ(check.deviations[0].kind, heads::Deviation::Kind::Order);
    EXPECT_EQ(check.deviations[0].phase, 1);
    EXPECT_EQ(check.deviations[0].next, 3);
    EXPECT_EQ(check.deviations[0].plannedNext, 2);
    EXPECT_EQ(check.stepsTimed, 1);
}

TEST(SignalRecordViewTest, ABarRunsOnAcrossThePollsOfOtherRingsAndEndsAtAGap)
{
    heads::SignalRecorder recorder;
    for (std::int64_t second = 0; second < 20; ++second)
        for (int ring = 1; ring <= 2; ++ring)
            recorder.Add(
                {second * 1000 + ring * 100, ring, 1, 1, {ring == 1 ? kStateGreen : kStateRed}});
    recorder.AddGap(20'000);
    recorder.Add({30'000, 1, 1, 1, {kStateGreen}});
    SignalRecordView view(recorder);
    view.ShowRing(1, {QStringLiteral("1 транспорт")});
    const QImage strip = view.grab().toImage();
    const int y = view.RowTop(0) + 5;
    for (const std::int64_t ms : {3'500, 10'500, 18'500})
        EXPECT_EQ(strip.pixelColor(view.XOf(ms), y), QColor(0, 128, 0)) << ms;
    EXPECT_NE(strip.pixelColor(view.XOf(25'000), y), QColor(0, 128, 0)) << "the gap";
}
