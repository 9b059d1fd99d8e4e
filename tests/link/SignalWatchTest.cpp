// The signal heads of the controller window over the emulator's model: at every poll they show
// the lamps the emulator lights, and they go stale at the first poll without an answer.

// lib
#include "controller/SignalHeadsView.h"
#include "controller/SignalRecordPicture.h"
#include "controller/SignalRecordView.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "link/FakeController.h"
#include "machine/LampOutputs.h"
#include "machine/ProjectRunner.h"
#include "model/DirectionTypes.h"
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

// Std
#include <set>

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
        // The PC's clock is years ahead of the controller's; the controller's is followed by the
        // steady ticks, which it runs ten times faster than.
        form()->signalWatch()->setClock(
            [this] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0)).addMSecs(ticks * 10); });
        form()->signalWatch()->setSteadyClock([this] { return ticks * 10; });
        // What the emulator lights when it answers "get lines", or red and green together on
        // every output while `allRedAndGreen`.
        controller.tamper = [this](const std::string& command, QByteArray& answer) {
            if (command != "get lines")
                return;
            lampsAnswered = LampsOf(*runner.RunningBlock(0),
                                    runner.ActivityAt(0, controller.model.clock().LocalNow()));
            if (allRedAndGreen)
                answer = " RED_CHANNEL=1111111111111111 YEL_CHANNEL=0000000000000000"
                         " GREEN_CHANNEL=1111111111111111 ";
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
    bool allRedAndGreen = false;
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
    form()->signalWatch()->setSteadyClock([] { return 0; });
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

// The record tells what was seen, by the controller's clock: red and green lit together as such,
// and the seconds without answers as no data, in the file, in the strip and in the picture.
TEST_F(SignalWatchTest, TheSavedRecordTellsEachStretchAsSeenByTheControllersClock)
{
    bool lost = false;
    controller.drop = [&](const std::string&) { return lost; };
    for (int second = 1; second <= 40; ++second) {
        allRedAndGreen = second >= 20 && second < 23;
        lost = second >= 25 && second < 31;
        Poll();
    }
    dialogs.savePaths.push_back(tempPath("street.csv"));
    QTest::mouseClick(find<QPushButton>(form(), "ButtonSaveRecord"), Qt::LeftButton);
    EXPECT_EQ(dialogs.saveProposed, QStringLiteral("Проект-запись.csv"))
        << "a project without a file";
    QFile csv(tempPath("street.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(
        lines[0],
        QStringLiteral("ring,direction,state,start,seconds,planned_seconds,dangerous,pc_start"));
    for (const QString& expected :
         {// Direction 2 turns green as phase 2 begins, planned for 10 s.
          QStringLiteral("1,2,зелёный,2024-03-01 00:00:16.000,4.0,10,,2026-12-15 12:00:16.000"),
          QStringLiteral(
              "1,1,красный+зелёный,2024-03-01 00:00:20.000,3.0,,да,2026-12-15 12:00:20.000"),
          QStringLiteral(
              "1,2,красный+зелёный,2024-03-01 00:00:20.000,3.0,,да,2026-12-15 12:00:20.000"),
          QStringLiteral("1,1,нет данных,2024-03-01 00:00:25.000,6.0,,,"),
          QStringLiteral("1,2,нет данных,2024-03-01 00:00:25.000,6.0,,,")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << '\n'
                                              << lines.join(u'\n').toStdString();
    // One line per change, not one per direction of every poll.
    EXPECT_LT(lines.size(), 30);
    for (const QString& line : lines.mid(1))
        EXPECT_EQ(line.section(u',', 3, 3).left(10), QStringLiteral("2024-03-01"))
            << line.toStdString();

    // The strip: stripes of red and green where both were lit, grey hatching where nothing was
    // known, never the colour seen before.
    auto* pages = find<QTabWidget>(form(), "PageControl1");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    auto* view = form()->signalWatch()->recordView();
    ASSERT_TRUE(view->isVisible());
    const QImage strip = view->grab().toImage();
    // The colours of a direction's row from one moment to another.
    const std::int64_t midnight = 1'709'251'200'000LL;
    const auto coloursAt = [&](int direction, std::int64_t fromMs, std::int64_t toMs) {
        std::set<QRgb> colours;
        for (int x = view->XOf(midnight + fromMs); x < view->XOf(midnight + toMs); ++x)
            for (int y = view->RowTop(direction);
                 y < view->RowTop(direction) + SignalRecordView::kBarHeight; ++y)
                colours.insert(strip.pixel(x, y));
        return colours;
    };
    for (int d = 0; d < 2; ++d) {
        const auto both = coloursAt(d, 20'000, 23'000);
        EXPECT_TRUE(both.count(qRgb(255, 0, 0)) && both.count(qRgb(0, 128, 0))) << d;
        const auto none = coloursAt(d, 26'000, 30'000);
        EXPECT_TRUE(none.count(qRgb(200, 200, 200))) << d;
        for (const QRgb seen : {qRgb(255, 255, 0), qRgb(0, 128, 0), qRgb(255, 0, 0)})
            EXPECT_FALSE(none.count(seen)) << d;
    }

    // The picture beside the file: wider than the strip, with the same stretches drawn.
    const QImage picture(tempPath("street.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 1200);
    std::set<QRgb> pictureColours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            pictureColours.insert(picture.pixel(x, y));
    for (const QRgb colour :
         {qRgb(200, 200, 200), qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(255, 255, 0)})
        EXPECT_TRUE(pictureColours.count(colour)) << std::hex << colour;
    EXPECT_EQ(RecordPictureTitle(form()->signalWatch()->recorder(),
                                 {QStringLiteral("Ленина-Мира"), 1, {}, {}}),
              QStringLiteral("Ленина-Мира — кольцо 1 — часы ДК 01.03.2024 00:00:01 … 00:00:40"));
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

// Whatever stops the watch, nothing shown passes for live any more; a new watch starts without
// the deviations an earlier one found.
TEST_F(SignalWatchTest, AStoppedWatchIsGreyedAndANewWatchClearsTheDeviations)
{
    auto* pages = find<QTabWidget>(form(), "PageControl1");
    const auto openTab = [pages](int index) {
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(index).center());
    };
    const auto clockLabel = [this] { return find<QLabel>(form(), "LabelControllerClock"); };
    struct Stopper {
        const char* name;
        std::function<void()> stop;
    };
    const Stopper stoppers[] = {
        {"Следить released", [&] { QTest::mouseClick(watch(), Qt::LeftButton); }},
        {"the clock read",
         [&] {
             openTab(4);
             QTest::mouseClick(find<QPushButton>(form(), "ButtonReadTime"), Qt::LeftButton);
             openTab(0);
         }},
    };
    controller.model.setPhaseFault({.phase = 1, .delaySeconds = 5});
    for (const Stopper& stopper : stoppers) {
        SCOPED_TRACE(stopper.name);
        openTab(0);
        if (!watch()->isChecked())
            QTest::mouseClick(watch(), Qt::LeftButton);
        for (int second = 1; second <= 60; ++second)
            Poll();
        ASSERT_FALSE(summary().isEmpty());
        ASSERT_TRUE(clockLabel()->isEnabled());
        stopper.stop();
        EXPECT_FALSE(watch()->isChecked());
        EXPECT_TRUE(heads()->stale());
        EXPECT_EQ(phaseTime(), QStringLiteral("наблюдение остановлено"));
        EXPECT_FALSE(clockLabel()->isEnabled());
        EXPECT_FALSE(find<QLabel>(form(), "PanelState")->isEnabled());
        QTest::mouseClick(watch(), Qt::LeftButton);
        EXPECT_EQ(summary(), QString());
        EXPECT_TRUE(form()->signalWatch()->recordView()->marks().empty());
        QTest::mouseClick(watch(), Qt::LeftButton);
    }

    // Watched again on a controller that keeps to its program: no earlier deviation comes back.
    controller.model.setPhaseFault({});
    QTest::mouseClick(watch(), Qt::LeftButton);
    for (int second = 1; second <= 70; ++second)
        Poll();
    EXPECT_FALSE(heads()->stale());
    EXPECT_TRUE(clockLabel()->isEnabled());
    EXPECT_TRUE(find<QLabel>(form(), "PanelState")->isEnabled());
    EXPECT_EQ(summary(), QStringLiteral("соответствует проекту"));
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
    // Two pixels a second: the strip takes whatever width it is given.
    view.resize(view.labelWidth() + 2 + int(2 * heads::SignalRecorder::kSpanMs / 1000),
                view.height());
    const QImage strip = view.grab().toImage();
    const int y = view.RowTop(0) + 5;
    for (const std::int64_t ms : {3'500, 10'500, 18'500})
        EXPECT_EQ(strip.pixelColor(view.XOf(ms), y), QColor(0, 128, 0)) << ms;
    EXPECT_NE(strip.pixelColor(view.XOf(25'000), y), QColor(0, 128, 0)) << "the gap";
}

// Each head is captioned with its number and its type's whole name, and is wide enough for it.
TEST(SignalHeadsViewTest, EveryTypeIsNamedInFullUnderItsHead)
{
    SignalHeadsView view;
    std::vector<SignalHeadsView::Head> shown;
    for (int type = 0; type < direction_type::kCount; ++type)
        shown.push_back({{.type = static_cast<std::uint8_t>(type)}, std::nullopt});
    view.ShowHeads(shown);
    QFont captionFont = view.font();
    captionFont.setPixelSize(11);
    const QFontMetrics metrics(captionFont);
    for (int type = 0; type < direction_type::kCount; ++type) {
        const QString name = QString::fromStdString(DirectionTypeText(std::uint8_t(type)));
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(view.Caption(type), QString::number(type + 1) + u'\n' + name);
        EXPECT_GT(view.headWidth(), metrics.horizontalAdvance(name));
    }
    EXPECT_EQ(view.sizeHint().width(), direction_type::kCount * view.headWidth() + 2);
}
