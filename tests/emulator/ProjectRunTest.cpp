// The emulator runs the project in its flash by its clock: programs and phases from the plans,
// the lamp outputs of the directions, and the journal events of the run. The clock is frozen in
// every test, so each answer is exact.

// lib
#include "machine/LampOutputs.h"
#include "qt/ClockText.h"
#include "tests/emulator/RunningController.h"

// Std
#include <QTimeZone>
#include <set>

using namespace layout;

namespace {

class ProjectRunTest : public RunningController {
protected:
    // Program `p` (0-based) with a phase 1 of `basic` seconds: its cycle is basic + 22.
    void SetFirstPhase(int p, int basic)
    {
        WriteU16(PhaseRecord(ProgramBytes(ring().programs, p), 0), phase::kBasicTime,
                 static_cast<std::uint16_t>(basic));
    }
};

// The new project's program 1: direction 1 on group 1, direction 2 on group 2, phases of 10 s
// and transitions of 6 s (flashing green 3, yellow 3 / red 4, red-yellow 2): a cycle of 32 s,
// started at midnight by the day plan's only slot.
TEST_F(ProjectRunTest, TwoPhaseProgramRunsPhasesAndTransitionsThroughItsCycle)
{
    Load(ring());
    struct Case {
        int second;
        const char* phase;
        const char* red;
        const char* yellow;
        const char* green;
    };
    const Case cases[] = {
        {0, "1", "01000000", "00000000", "10000000"},
        {9, "1", "01000000", "00000000", "10000000"},
        {10, "1", "01000000", "00000000", "10000000"}, // flashing green, lit
        {11, "1", "01000000", "00000000", "00000000"}, // flashing green, dark
        {12, "1", "01000000", "00000000", "10000000"},
        {13, "1", "01000000", "10000000", "00000000"}, // yellow
        {14, "1", "01000000", "11000000", "00000000"}, // direction 2 red and yellow
        {15, "1", "01000000", "11000000", "00000000"},
        {16, "2", "10000000", "00000000", "01000000"},
        {31, "2", "10000000", "11000000", "00000000"}, // the mirror transition back to 1
        {32, "1", "01000000", "00000000", "10000000"}, // the first second of the next cycle
        {32 * 1000 + 14, "1", "01000000", "11000000", "00000000"},
    };
    for (const Case& c : cases) {
        SetClock(0, 0, 0);
        model.clock().Set(model.clock().Now().addSecs(c.second));
        const auto state = State();
        EXPECT_EQ(state.value("WORK"), "PROGRAM") << c.second;
        EXPECT_EQ(state.value("PROGRAM"), "1") << c.second;
        EXPECT_EQ(state.value("PROG_FAZA"), c.phase) << c.second;
        EXPECT_EQ(state.value("LEVEL"), "PLAN") << c.second;
        EXPECT_EQ(Channel("RED_CHANNEL"), c.red) << c.second;
        EXPECT_EQ(Channel("YEL_CHANNEL"), c.yellow) << c.second;
        EXPECT_EQ(Channel("GREEN_CHANNEL"), c.green) << c.second;
    }
}

// Program 3 (cycle 37 s) from 07:00 shows that a cycle starts with its slot, not at midnight.
TEST_F(ProjectRunTest, DayPlanSlotsSwitchProgramsAndModesAtTheirStarts)
{
    SetFirstPhase(2, 15);
    SetSlots({{0, 0, 0, 0},
              {1, 2, 0, 7 * 3600},
              {2, 1, 0, 9 * 3600},
              {3, 0, 1, 20 * 3600},
              {4, 0, 2, 21 * 3600},
              {5, 0, 3, 23 * 3600}});
    Load(ring());
    struct Case {
        int h, m, s, day;
        const char* work;
        const char* program; // or the special program
        const char* phase;
    };
    const Case cases[] = {
        {6, 59, 59, 0, "PROGRAM", "1", "1"}, // 25199 s of a 32 s cycle: 15, a transition
        {7, 0, 0, 0, "PROGRAM", "3", "1"},
        {7, 0, 20, 0, "PROGRAM", "3", "1"}, // the last second of the transition
        {7, 0, 21, 0, "PROGRAM", "3", "2"},
        {8, 59, 59, 0, "PROGRAM", "3", "2"}, // 7199 s into the slot: second 21 of 37
        {9, 0, 0, 0, "PROGRAM", "2", "1"},
        {20, 0, 0, 0, "SPEC_PROG", "FLASH", ""},
        {21, 30, 0, 0, "SPEC_PROG", "OFF", ""},
        {23, 59, 59, 0, "SPEC_PROG", "KK", ""},
        {0, 0, 0, 1, "PROGRAM", "1", "1"}, // the next day begins with its first slot
    };
    for (const Case& c : cases) {
        SetClock(c.h, c.m, c.s, c.day);
        const auto state = State();
        const std::string at = std::to_string(c.h) + ":" + std::to_string(c.m);
        EXPECT_EQ(state.value("WORK"), c.work) << at;
        EXPECT_EQ(state.value(state.value("WORK") == "PROGRAM" ? "PROGRAM" : "SPEC_PROG"),
                  c.program)
            << at;
        EXPECT_EQ(state.value("PROG_FAZA"), c.phase) << at;
        EXPECT_EQ(state.value("LEVEL"), "PLAN") << at;
    }

    // "ЖМ" flashes once program 2's changeover yellow of 3 s has ended.
    SetClock(20, 0, 4);
    EXPECT_EQ(Channel("YEL_CHANNEL"), "11000000") << "ЖМ: the yellow lamps lit";
    EXPECT_EQ(Channel("RED_CHANNEL") + Channel("GREEN_CHANNEL"), std::string(16, '0'));
    SetClock(20, 0, 5);
    EXPECT_EQ(Channel("YEL_CHANNEL"), "00000000") << "and dark in the next second";
    SetClock(21, 0, 0);
    const auto off = Answer("get lines");
    EXPECT_EQ(off.value("RED_CHANNEL") + off.value("YEL_CHANNEL") + off.value("GREEN_CHANNEL"),
              std::string(24, '0'))
        << "ОС";
    SetClock(23, 0, 0);
    EXPECT_EQ(Channel("RED_CHANNEL"), "11000000") << "КК";
}

// A slot change closes what runs: program 1 stands in its phase 1 (direction 1 green) when
// program 2 takes over, whose phase 1 opens the conflicting direction 2 (6 s between them);
// later "ЖМ" takes over from program 2 closing direction 2. Each lamp set is given for a stretch of
// seconds after the slot's start.
TEST_F(ProjectRunTest, SlotChangesCloseGreensThroughYellowAndTheMatrixTime)
{
    // With 6 s between the directions each transition lasts 9 s: cycles of 38 s.
    constexpr int kProgram2 = 662 * 38 + 6; // 06:59:22, program 1's cycle second 6
    constexpr int kFlashing = kProgram2 + 100 * 38 + 5; // program 2's cycle second 5
    ConflictFlag(block(), 0, 1) = ConflictFlag(block(), 1, 0) = 1;
    ConflictTime(block(), 0, 1) = ConflictTime(block(), 1, 0) = 6;
    const auto program2 = ProgramBytes(ring().programs, 1);
    PhaseRecord(program2, 0)[phase::kTemplate] = 1;
    PhaseRecord(program2, 1)[phase::kTemplate] = 0;
    SetFirstPhase(1, 10);
    SetSlots({{0, 0, 0, 0}, {1, 1, 0, kProgram2}, {2, 0, 1, kFlashing}});
    Load(ring());
    struct Case {
        int start;
        int from, to; // seconds after the start
        const char* red;
        const char* yellow;
        const char* green;
    };
    const Case cases[] = {
        {kProgram2, 0, 2, "01000000", "10000000", "00000000"}, // direction 1's yellow
        {kProgram2, 3, 5, "11000000", "00000000", "00000000"}, // all red to the 6 s
        {kProgram2, 6, 9, "10000000", "00000000", "01000000"}, // program 2 on from its second 6
        {kFlashing, 0, 2, "10000000", "01000000", "00000000"}, // direction 2's yellow
        {kFlashing, 4, 4, "00000000", "11000000", "00000000"}, // then the flashing
    };
    for (const Case& c : cases) {
        for (int second = c.from; second <= c.to; ++second) {
            SetClock(0, 0, 0);
            model.clock().Set(model.clock().Now().addSecs(c.start + second));
            const auto lines = Answer("get lines");
            const std::string at = std::to_string(c.start) + "+" + std::to_string(second);
            EXPECT_EQ(lines.value("RED_CHANNEL"), c.red) << at;
            EXPECT_EQ(lines.value("YEL_CHANNEL"), c.yellow) << at;
            EXPECT_EQ(lines.value("GREEN_CHANNEL"), c.green) << at;
        }
    }
    SetClock(0, 0, 0);
    model.clock().Set(model.clock().Now().addSecs(kProgram2));
    EXPECT_EQ(State().value("PROGRAM"), "2") << "the slot's program is named from its start";
}

TEST_F(ProjectRunTest, SynchronisedRingShiftsItsCycleBackByTheShift)
{
    struct Case {
        std::uint8_t synchronised;
        std::uint16_t shift;
        int second;
        const char* phase;
    };
    const Case cases[] = {
        {0, 5, 0, "1"}, // a shift without synchronisation counts for nothing
        {1, 5, 0, "2"}, // position 27 of the cycle
        {1, 5, 4, "2"},  {1, 5, 5, "1"},
        {1, 5, 21, "2"}, {1, 40, 0, "2"}, // a shift above the cycle: position 24
        {1, 40, 8, "1"},
    };
    for (const Case& c : cases) {
        block()[project::kSyncFlag] = c.synchronised;
        WriteU16(block(), project::kSyncShift, c.shift);
        Load(ring());
        SetClock(10, 0, c.second); // 36000 s: a whole number of cycles after midnight
        EXPECT_EQ(State().value("PROG_FAZA"), c.phase)
            << int(c.synchronised) << " shift " << c.shift << " at " << c.second;
    }
}

TEST_F(ProjectRunTest, ALoadReplacesTheRunningProjectOnceItsLastPacketIsWritten)
{
    SetClock(12, 0, 3);
    EXPECT_EQ(State().value("WORK"), "NONE") << "an erased flash runs nothing";
    EXPECT_EQ(Channel("RED_CHANNEL"), "00000000");
    Load(ring());
    EXPECT_EQ(State().value("PROGRAM"), "1");

    SetSlots({{0, 4, 0, 0}});
    Load(ring(), 0, 4); // the day plans and the old CRC-32
    EXPECT_EQ(State().value("WORK"), "NONE") << "a half-written ring image";
    EXPECT_EQ(Channel("GREEN_CHANNEL"), "00000000");
    Load(ring());
    EXPECT_EQ(State().value("PROGRAM"), "5");
    EXPECT_EQ(State().value("PROG_FAZA"), "1");
    EXPECT_EQ(State(2).value("WORK"), "NONE") << "ring 2 holds nothing";

    EXPECT_EQ(model.Execute("flash_reset 255"), "SUCCESS:");
    EXPECT_EQ(State().value("WORK"), "NONE");
}

TEST_F(ProjectRunTest, RingsRunWithinTheRingCountTheirBlocksState)
{
    SetClock(12, 0, 20); // phase 2 of ring 1
    auto second = ring();
    for (int d = 0; d < 2; ++d) // the second ring's directions on groups 3 and 4
        for (const auto at : {direction::kRed1, direction::kYellow1, direction::kGreen1})
            DirectionRecord(second.project, d)[at + direction::kGroup] = std::uint8_t(3 + d);
    for (const std::uint8_t stated : {0, 1, 2}) {
        ring().project[project::kRingCount] = stated;
        second.project[project::kRingCount] = stated;
        Load(ring(), 0);
        Load(second, 1);
        EXPECT_EQ(State(1).value("PROG_FAZA"), "2");
        EXPECT_EQ(State(2).value("WORK"), stated == 1 ? "NONE" : "PROGRAM") << int(stated);
        // Ring 2 drives groups 3 and 4 beside ring 1's groups 1 and 2.
        EXPECT_EQ(Channel("GREEN_CHANNEL"), stated == 1 ? "01000000" : "01010000");
    }
}

TEST_F(ProjectRunTest, JournalRecordsTheEventsOfTheEnabledSourcesOnly)
{
    struct Case {
        std::uint8_t powerOn;
        std::uint8_t phases;
        std::vector<QString> records;
    };
    const QString powerOn = QStringLiteral("01.03.2024 00:00:05 Включение питания");
    const QString phase2 =
        QStringLiteral("01.03.2024 00:00:16 Изменение ФАЗ: кольцо 1, программа 1, фаза 2");
    const QString phase1 =
        QStringLiteral("01.03.2024 00:00:32 Изменение ФАЗ: кольцо 1, программа 1, фаза 1");
    const QString stopped =
        QStringLiteral("01.03.2024 00:00:40 Смена программы: кольцо 1, нет программы");
    const Case cases[] = {
        {1, 1, {powerOn, phase2, phase1, stopped}},
        {1, 0, {powerOn}},
        {0, 1, {phase2, phase1, stopped}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        ControllerModel controller({ControllerModel::Protocol::RingAware, 4, 0});
        controller.clock().SetSpeed(0);
        controller.clock().Set(QDateTime(kDay, QTime(0, 0, 5)));
        auto image = ring();
        image.project[project::kJournalPowerOn] = c.powerOn;
        image.project[project::kJournalPhases] = c.phases;
        StampRingFrame(image, true);
        // The flash holds the project when the controller starts, as with a flash file.
        controller.flash().WriteRing(0, image);
        controller.PowerOn();
        ASSERT_EQ(controller.Execute("set ds1390_time 01.03.2024-00:00:40"), "SUCCESS:");
        ASSERT_EQ(controller.Execute("flash_reset 255"), "SUCCESS:");
        ASSERT_EQ(controller.Execute("event used"),
                  "SUCCESS:" + QByteArray::number(qsizetype(c.records.size())));
        std::vector<QString> records;
        for (std::size_t i = 0; i < c.records.size(); ++i)
            records.push_back(FromCp1251(controller.Execute("event get").mid(8)));
        EXPECT_EQ(records, c.records) << int(c.powerOn) << int(c.phases);
    }
}

// One direction on outputs of its own in every slot, shown in each signal state.
TEST(LampOutputs, EachDirectionTypeLightsItsOutputsForItsState)
{
    using Lit = std::set<std::pair<int, int>>; // (group, colour)
    auto block = std::make_unique<ProjectBlock>();
    (*block)[project::kDirectionCount] = 1;
    const auto record = DirectionRecord(*block, 0);
    const std::pair<std::size_t, std::pair<int, int>> outputs[] = {
        {direction::kRed1, {1, 0}},    {direction::kRed2, {2, 2}},   {direction::kYellow1, {3, 1}},
        {direction::kYellow2, {4, 2}}, {direction::kGreen1, {5, 2}}, {direction::kGreen2, {6, 2}}};
    for (const auto& [at, output] : outputs) {
        record[at + direction::kGroup] = std::uint8_t(output.first);
        record[at + direction::kColour] = std::uint8_t(output.second);
    }
    const auto lower = TramLowerSignalRecord(*block, 0);
    lower[tramlow::kOutput1] = 7;
    lower[tramlow::kOutput1 + 1] = 0;
    lower[tramlow::kOutput2Group] = 8;
    lower[tramlow::kOutput2Colour] = 2;

    using Work = RingActivity::Work;
    struct Case {
        std::uint8_t type;
        Work work;
        std::uint8_t state;
        int seconds;
        Lit lit;
    };
    const Lit tramLower = {{7, 0}, {8, 2}};
    const Case cases[] = {
        {0, Work::Program, kStateGreen, 0, {{5, 2}}},
        {0, Work::Program, kStateFlashingGreen, 2, {{5, 2}}},
        {0, Work::Program, kStateFlashingGreen, 1, {}},
        {0, Work::Program, kStateYellow, 0, {{3, 1}}},
        {0, Work::Program, kStateRedYellow, 0, {{1, 0}, {3, 1}}},
        {0, Work::Program, kStateRed, 0, {{1, 0}}},
        {3, Work::Program, kStateRedYellow, 0, {{1, 0}, {3, 1}}}, // reverse: as transport
        {1, Work::Program, kStateGreen, 0, {{5, 2}}}, // pedestrian
        {1, Work::Program, kStateYellow, 0, {{1, 0}}}, // no yellow lamp: red
        {1, Work::Program, kStateRed, 0, {{1, 0}}},
        {2, Work::Program, kStateGreen, 0, {{5, 2}}}, // turn arrow
        {2, Work::Program, kStateRed, 0, {}},
        {4, Work::Program, kStateGreen, 0, {{1, 0}, {2, 2}, {7, 0}, {8, 2}}}, // tram left
        {4, Work::Program, kStateFlashingGreen, 1, tramLower},
        {4, Work::Program, kStateRed, 0, {}},
        {5, Work::Program, kStateGreen, 0, {{5, 2}, {6, 2}, {7, 0}, {8, 2}}}, // tram right
        {6, Work::Program, kStateGreen, 0, {{3, 1}, {4, 2}, {7, 0}, {8, 2}}}, // tram straight
        {9, Work::Program, kStateGreen, 0, {}}, // a type no table names
        {0, Work::YellowFlashing, 0, 4, {{3, 1}}},
        {0, Work::YellowFlashing, 0, 5, {}},
        {1, Work::YellowFlashing, 0, 4, {}},
        {0, Work::AllRed, 0, 0, {{1, 0}}},
        {4, Work::AllRed, 0, 0, {}},
        {0, Work::SignalsOff, 0, 0, {}},
    };
    for (const Case& c : cases) {
        record[direction::kType] = c.type;
        RingActivity activity;
        activity.work = c.work;
        activity.moment.directions[0] = {c.state, c.seconds};
        activity.secondsInMode = c.seconds;
        LampOutputs lamps{};
        LightRing(*block, LampsOf(*block, activity), lamps);
        Lit lit;
        for (int g = 0; g < kMaxOutputGroups; ++g)
            for (int colour = 0; colour < 3; ++colour)
                if (lamps[std::size_t(g)][std::size_t(colour)])
                    lit.insert({g + 1, colour});
        EXPECT_EQ(lit, c.lit) << "type " << int(c.type) << " work " << int(c.work) << " state "
                              << int(c.state) << " second " << c.seconds;
    }

    // Unassigned groups, groups beyond 72 and colours beyond green light nothing.
    record[direction::kType] = 0;
    record[direction::kGreen1 + direction::kGroup] = 73;
    record[direction::kRed1 + direction::kColour] = 3;
    RingActivity green;
    green.work = Work::Program;
    green.moment.directions[0] = {kStateGreen, 0};
    LampOutputs lamps{};
    LightRing(*block, LampsOf(*block, green), lamps);
    green.moment.directions[0] = {kStateRed, 0};
    LightRing(*block, LampsOf(*block, green), lamps);
    EXPECT_EQ(lamps, LampOutputs{});
}

TEST(ProgramTimeline, ShortAndEmptyCyclesStayInTheirFirstPhase)
{
    ProjectStore store;
    store.NewProject();
    auto& image = store.current();
    auto program = ProgramBytes(image.programs, 0);
    program[program::kPhaseCount] = 1;
    const ProgramTimeline single(image.project, program);
    EXPECT_EQ(single.cycle(), 10) << "a phase to itself has no transition";
    EXPECT_EQ(single.At(13).phase, 0);
    EXPECT_EQ(single.At(13).directions[0], (SignalMoment{kStateGreen, 3}));
    EXPECT_EQ(single.At(-1).directions[1], (SignalMoment{kStateRed, 9}));

    WriteU16(PhaseRecord(program, 0), phase::kBasicTime, 0);
    const ProgramTimeline empty(image.project, program);
    EXPECT_EQ(empty.cycle(), 0);
    EXPECT_EQ(empty.At(12345).phase, 0);
    EXPECT_EQ(empty.At(12345).directions[0].state, kStateGreen);
}

TEST(EmulatorClock, RunsAtItsSpeedFromTheTimeItWasSetTo)
{
    qint64 ticks = 0;
    EmulatorClock clock([&ticks] { return ticks; });
    const QDateTime start(QDate(2024, 3, 31), QTime(1, 59, 0));
    clock.Set(start);
    ticks = 90'000;
    EXPECT_EQ(clock.Now().time(), QTime(2, 0, 30)) << "no daylight saving moves the clock";
    clock.SetSpeed(60);
    ticks += 1'500;
    EXPECT_EQ(clock.Now().time(), QTime(2, 2, 0));
    clock.SetSpeed(0);
    ticks += 1'000'000;
    EXPECT_EQ(clock.Now().time(), QTime(2, 2, 0)) << "frozen";
    clock.Set(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), QTimeZone(3600 * 5)));
    EXPECT_EQ(clock.Now().toString(QStringLiteral("dd.MM.yyyy-HH:mm:ss")),
              QStringLiteral("31.12.2023-23:59:59"))
        << "the date and time as given, whatever their zone";
    using namespace std::chrono;
    EXPECT_EQ(clock.LocalNow(),
              local_days{2023y / December / 31} + hours{23} + minutes{59} + seconds{59});
}

TEST(EmulatorClock, KeepsToTheYearsOfTheChip)
{
    qint64 ticks = 0;
    EmulatorClock clock([&ticks] { return ticks; });
    ASSERT_TRUE(clock.Set(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 58))));
    ticks = 3'000;
    EXPECT_EQ(ClockText(clock.Now()), "01.01.2000-00:00:01") << "2099 turns to 2000";
    clock.SetSpeed(100000);
    ticks += 86'400'000; // a day at the fastest speed: about 274 years
    EXPECT_GE(clock.Now().date().year(), EmulatorClock::kFirstYear);
    EXPECT_LE(clock.Now().date().year(), EmulatorClock::kLastYear);

    const QDateTime before = clock.Now();
    for (const QDate& date :
         {QDate(1999, 12, 31), QDate(2100, 1, 1), QDate(10000, 1, 1), QDate(1969, 12, 31)})
        EXPECT_FALSE(clock.Set(QDateTime(date, QTime(12, 0)))) << date.year();
    EXPECT_EQ(clock.Now(), before) << "a refused time leaves the clock";

    ControllerModel model({});
    EXPECT_TRUE(model.Execute("set ds1390_time 01.01.2100-00:00:00").startsWith("ERROR"));
    EXPECT_EQ(model.Execute("set ds1390_time 31.12.2099-23:59:59"), "SUCCESS:");
}

} // namespace
