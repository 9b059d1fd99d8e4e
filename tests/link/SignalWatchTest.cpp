// The signal heads of the controller window over the emulator's model: at every poll they show
// the lamps the emulator lights, and they go stale at the first poll without an answer.

// lib
#include "controller/SignalHeadsView.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "link/FakeController.h"
#include "machine/LampOutputs.h"
#include "machine/ProjectRunner.h"
#include "support/AppFixture.h"

// Qt
#include <QLabel>
#include <QToolButton>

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
