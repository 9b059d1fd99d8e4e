// The emulator's conflict monitor: a project whose lamps let two conflicting directions go
// together is stopped in flashing yellow at the second its takts show the overlap; sound
// projects run a whole day without it.

// lib
#include "editor/Takts.h"
#include "model/DirectionTypes.h"
#include "tests/emulator/RunningController.h"

// Qt
#include <QTemporaryDir>

// Std
#include <functional>

using namespace layout;

namespace {

const std::string kTrip12 =
    "01.03.2024 00:00:12 Авария: конфликт зеленых, кольцо 1, направления 1 и 2, выходы: 1З, 2З";

class ConflictMonitorTest : public RunningController {
protected:
    ConflictMonitorTest() { SetClock(0, 0, 0); }

    Bytes Program() { return ProgramBytes(ring().programs, 0); }
    Bytes Extras(int phase, int direction)
    {
        return ExtraTimes(PhaseRecord(Program(), phase), direction);
    }
    void FlagBothOrders(int from, int to, std::uint8_t time)
    {
        ConflictFlag(block(), from, to) = ConflictFlag(block(), to, from) = 1;
        ConflictTime(block(), from, to) = ConflictTime(block(), to, from) = time;
    }

    // The first second (from midnight, one by one up to `last`) at which ring r answers the
    // monitor's flashing, or -1.
    int TripSecond(int last, int r = 1)
    {
        for (int second = 0; second <= last; ++second) {
            SetClock(0, 0, 0);
            model.clock().Set(model.clock().Now().addSecs(second));
            const auto state = State(r);
            if (state.value("LEVEL") == "ALARM") {
                EXPECT_EQ(state.value("WORK"), "SPEC_PROG");
                EXPECT_EQ(state.value("SPEC_PROG"), "FLASH");
                return second;
            }
            EXPECT_EQ(state.value("LEVEL"), "PLAN") << second;
        }
        return -1;
    }
};

// The new project (directions 1 and 2 on groups 1 and 2, phases of 10 s, flashing green 3,
// yellow 3, red-yellow 2), each with one planted fault; the takts of the transition from phase
// 1 to phase 2 say when the two directions first go together.
TEST_F(ConflictMonitorTest, TripsAtTheSecondTheTaktsShowTheConflictingGreens)
{
    struct Case {
        const char* fault;
        std::function<void()> plant;
        // Of the transition from phase 1 to 2: direction 1's first step, direction 2's green.
        TaktStep closing;
        TaktStep opening;
        int trip; // -1: none in two cycles
        std::vector<std::string> journal;
    };
    const auto greenExtra1OfDirection2 = [this] { Extras(1, 1)[phase::kGreenExtra1] = 5; };
    const Case cases[] = {
        // H = 7 (direction 2's green extra 5 + red-yellow 2): direction 1 flashes at 10..12,
        // direction 2 is green from 12, when direction 1's flashing green is lit.
        {"a flag in the other order only, unseen by the transition",
         [&] {
             ConflictFlag(block(), 1, 0) = 1;
             ConflictTime(block(), 1, 0) = 2;
             greenExtra1OfDirection2();
         },
         {kStateFlashingGreen, 3},
         {kStateGreen, 5},
         12,
         {kTrip12}},
        {"a template byte 2, which the conflict clearance skips",
         [&] {
             FlagBothOrders(0, 1, 4);
             TemplateState(block(), 1, 1) = 2;
             greenExtra1OfDirection2();
         },
         {kStateFlashingGreen, 3},
         {kStateGreen, 5},
         12,
         {kTrip12}},
        // A pedestrian has no red-yellow: H = 6, green from 11, in the dark second of direction
        // 1's flashing green, which still lets it go.
        {"a pedestrian green in the dark second of a flashing green",
         [&] {
             DirectionRecord(block(), 1)[direction::kType] = direction_type::kPedestrian;
             ConflictFlag(block(), 1, 0) = 1;
             greenExtra1OfDirection2();
         },
         {kStateFlashingGreen, 3},
         {kStateGreen, 5},
         11,
         // Direction 1 is in a dark second of its flashing green.
         {"01.03.2024 00:00:11 Авария: конфликт зеленых, кольцо 1, направления 1 и 2, выходы: "
          "2З"}},
        // The day's only slot starts again at midnight: the day before's program closes
        // through the 3 s yellow first.
        {"both directions green in one template",
         [this] { MakeTemplatesConflict(block()); },
         {kStateFlashingGreen, 3},
         {kStateGreen, 6},
         3,
         {"01.03.2024 00:00:03 Авария: конфликт зеленых, кольцо 1, направления 1 и 2, выходы: "
          "1З, 2З"}},
        {"the same, with the journal's source of accidents off",
         [this] {
             MakeTemplatesConflict(block());
             block()[project::kJournalAccidents] = 0;
         },
         {kStateFlashingGreen, 3},
         {kStateGreen, 6},
         3,
         {}},
        // Sized by the takts: H = 12 (green extra 5 + flashing green 3 + conflict time 4),
        // direction 2 green from 17, when direction 1 has been red for a second.
        {"none: the same flags with template byte 1",
         [&] {
             FlagBothOrders(0, 1, 4);
             greenExtra1OfDirection2();
         },
         {kStateFlashingGreen, 3},
         {kStateGreen, 5},
         -1,
         {}},
    };
    for (const Case& c : cases) {
        store->NewProject();
        c.plant();
        const Transition transition = ComputeTransition(block(), Program(), 0, 1);
        ASSERT_EQ(transition.steps[0][0], c.closing) << c.fault;
        const auto& opening = transition.steps[1];
        ASSERT_TRUE(std::find(opening.begin(), opening.end(), c.opening) != opening.end())
            << c.fault;

        SetClock(0, 0, 0);
        ASSERT_EQ(model.Execute("flash_reset 255"), "SUCCESS:"); // the case before ends
        ASSERT_EQ(model.Execute("event erase"), "SUCCESS:");
        Load(ring());
        EXPECT_EQ(TripSecond(2 * CycleLength(block(), Program())), c.trip) << c.fault;
        EXPECT_EQ(Journal(), c.journal) << c.fault;
        if (c.trip < 0)
            continue;
        // The ring's outputs show its flashing from the second of the trip: no green.
        SetClock(0, 0, c.trip);
        EXPECT_EQ(Channel("GREEN_CHANNEL"), "00000000") << c.fault;
        EXPECT_EQ(Channel("YEL_CHANNEL").substr(0, 1), "1") << c.fault;
    }
}

// The trip of the first case above holds through the clock, test mode, the service modes and
// a power cycle, until another project is loaded: the monitor latches.
TEST_F(ConflictMonitorTest, FlashesThroughAPowerCycleUntilALoad)
{
    ConflictFlag(block(), 1, 0) = 1;
    Extras(1, 1)[phase::kGreenExtra1] = 5;
    ASSERT_EQ(CycleLength(block(), Program()), 33);
    Load(ring());
    SetClock(0, 0, 12);
    ASSERT_EQ(State().value("LEVEL"), "ALARM");

    const auto flashing = [&](const char* when) {
        const auto state = State();
        EXPECT_EQ(state.value("SPEC_PROG"), "FLASH") << when;
        EXPECT_EQ(state.value("LEVEL"), "ALARM") << when;
    };
    Load(ring());
    flashing("the same project loaded again");
    EXPECT_EQ(Journal(), std::vector<std::string>{kTrip12}) << "and recorded once";
    SetClock(0, 30, 0);
    flashing("half an hour on");
    SetClock(0, 0, 5);
    flashing("the clock set back before the trip");
    for (const char* command : {"set test on", "set test off", "light OS", "light undo"}) {
        ASSERT_EQ(model.Execute(command), "SUCCESS:");
        flashing(command);
    }
    SetClock(0, 0, 16);
    EXPECT_EQ(Channel("YEL_CHANNEL"), "11000000") << "second 4 of the flashing: lit";
    SetClock(0, 0, 17);
    EXPECT_EQ(Channel("YEL_CHANNEL"), "00000000") << "and dark in the next";

    SetClock(1, 0, 0); // 3600 s: second 3 of the cycle, where the plans show no conflict
    model.PowerOn();
    flashing("after the power on");
    const auto journal = Journal();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& record) {
                                return record.find("Авария") != std::string::npos;
                            }),
              1)
        << "no second trip";

    ConflictFlag(block(), 1, 0) = 0;
    Load(ring());
    EXPECT_EQ(State().value("LEVEL"), "PLAN") << "a load";
    SetClock(1, 30, 0);
    EXPECT_EQ(State().value("WORK"), "PROGRAM") << "the new project runs without conflicts";
}

// The latch lives beside the flash file: an emulator started again on the same flash flashes
// the ring at once, until another project is loaded.
TEST_F(ConflictMonitorTest, TheLatchOutlivesARestartOnTheSameFlashFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flash.bin"));
    QString error;
    ASSERT_EQ(model.flash().Attach(path, &error), EmulatorFlash::AttachResult::Attached);
    MakeTemplatesConflict(block());
    SetClock(0, 0, 5); // past the changeover at the start of the day's slot
    Load(ring());
    ASSERT_EQ(State().value("LEVEL"), "ALARM");
    model.FollowClock();

    // Restarted in phase 2, where only direction 2 goes: its plans alone would show no conflict.
    const int cycle = CycleLength(block(), Program());
    const QTime inPhase2 = QTime(0, 0).addSecs((5 * 3600 / cycle) * cycle + 20);
    ControllerModel restarted(ControllerModel::Settings{});
    restarted.clock().SetSpeed(0);
    ASSERT_EQ(restarted.flash().Attach(path, &error), EmulatorFlash::AttachResult::Attached);
    restarted.clock().Set(QDateTime(kDay, inPhase2));
    restarted.PowerOn();
    EXPECT_TRUE(restarted.Execute("get state 1").contains("LEVEL=ALARM"));

    store->NewProject();
    Load(ring()); // through the first model, into the same file
    ControllerModel again(ControllerModel::Settings{});
    again.clock().SetSpeed(0);
    ASSERT_EQ(again.flash().Attach(path, &error), EmulatorFlash::AttachResult::Attached);
    again.clock().Set(QDateTime(kDay, inPhase2));
    again.PowerOn();
    const QByteArray state = again.Execute("get state 1");

    EXPECT_TRUE(state.contains("LEVEL=PLAN")) << "released by a load: " << state.toStdString();
}

// The monitor reads the outputs, not the directions' states: a wiring fault that lights another
// direction's green trips it although the takts are sound, and so does a green that starts
// while a conflicting yellow is still lit. Directions 1 and 2 of the new project conflict
// both ways with 2 s; direction 3 (groups 3 and 4) goes with direction 1.
TEST_F(ConflictMonitorTest, WatchesWhatTheOutputsShow)
{
    const auto addDirection3 = [this](std::uint8_t type, std::size_t slot, int group,
                                      std::uint8_t colour) {
        block()[project::kDirectionCount] = 3;
        auto record = DirectionRecord(block(), 2);
        record[direction::kType] = type;
        record[direction::kRed1 + direction::kGroup] = type == direction_type::kTurn ? 0 : 3;
        record[direction::kGreen1 + direction::kGroup] = 4;
        record[slot + direction::kGroup] = std::uint8_t(group);
        record[slot + direction::kColour] = colour;
        TemplateState(block(), 0, 2) = 1;
    };
    struct Case {
        const char* fault;
        std::function<void()> plant;
        int trip;
        std::string record;
    };
    const Case cases[] = {
        {"a crossing's red on direction 2's green, the crossing kept red",
         [&] {
             addDirection3(direction_type::kPedestrian, direction::kRed1, 2, kColourGreen);
             TemplateState(block(), 0, 2) = 0;
         },
         0, "конфликт зеленых, кольцо 1, направления 1 и 2, выходы: 1З, 2З"},
        {"a turn arrow on direction 2's green",
         [&] { addDirection3(direction_type::kTurn, direction::kGreen1, 2, kColourGreen); }, 0,
         "конфликт зеленых, кольцо 1, направления 1 и 2, выходы: 1З, 2З"},
        {"direction 2's green on direction 1's",
         [this] { DirectionRecord(block(), 1)[direction::kGreen1 + direction::kGroup] = 1; }, 0,
         "конфликт зеленых, кольцо 1, направления 1 и 2, выходы: 1З, 1З"},
        // H = 6: direction 2's green extra of 1 s opens it at 15, in direction 1's yellow
        // (13..15) that its 2 s of conflict time do not cover.
        {"a green in a conflicting yellow", [this] { Extras(1, 1)[phase::kGreenExtra1] = 1; }, 15,
         "зеленый при конфликтном желтом, кольцо 1, направления 2 и 1, выходы: 2З, 1Ж"},
        {"none: the sound project", [] {}, -1, ""},
    };
    for (const Case& c : cases) {
        store->NewProject();
        FlagBothOrders(0, 1, 2);
        c.plant();
        SetClock(0, 0, 0);
        ASSERT_EQ(model.Execute("flash_reset 255"), "SUCCESS:");
        ASSERT_EQ(model.Execute("event erase"), "SUCCESS:");
        Load(ring());
        EXPECT_EQ(TripSecond(2 * CycleLength(block(), Program())), c.trip) << c.fault;
        const auto journal = Journal();
        if (c.trip < 0) {
            EXPECT_TRUE(journal.empty()) << c.fault;
            continue;
        }
        ASSERT_EQ(journal.size(), 1U) << c.fault;
        EXPECT_TRUE(journal[0].ends_with("Авария: " + c.record)) << journal[0];
    }
}

// Test mode lights single outputs; the monitor watches them as it watches the plans.
TEST_F(ConflictMonitorTest, WatchesTheOutputsOfTestMode)
{
    struct Case {
        bool flagged;
        std::vector<const char*> commands;
        bool trips;
    };
    const Case cases[] = {
        {true, {"set test on", "channel 1 g on", "channel 2 g on"}, true},
        {true, {"set test on", "channel 1 g on", "channel 3 g on"}, false}, // group 3 unused
        // Red with yellow announces a green; a yellow alone is a clearance a green may not cut.
        {true, {"set test on", "channel 1 g on", "channel 2 r on", "channel 2 y on"}, false},
        {true, {"set test on", "channel 1 g on", "channel 2 y on"}, true},
        {false, {"set test on", "channel 1 g on", "channel 2 g on"}, false},
        {true, {"light YF"}, false},
    };
    for (const Case& c : cases) {
        store->NewProject();
        if (c.flagged)
            FlagBothOrders(0, 1, 2);
        SetClock(0, 0, 3); // phase 1 of the plans: direction 1 green
        for (const char* command : {"set test off", "light undo", "flash_reset 255", "event erase"})
            ASSERT_EQ(model.Execute(command), "SUCCESS:") << command;
        Load(ring());
        for (const char* command : c.commands)
            ASSERT_EQ(model.Execute(command), "SUCCESS:") << command;
        const auto state = State();
        EXPECT_EQ(state.value("LEVEL") == "ALARM", c.trips) << c.commands.back();
        EXPECT_EQ(Journal().size(), c.trips ? 1U : 0U) << c.commands.back();
        if (c.trips) {
            EXPECT_EQ(Channel("GREEN_CHANNEL"), "00000000") << "the ring takes its outputs back";
        }
    }
}

// Ring 2's direction 1 shows its green on ring 1's output of group 1 (a load would refuse such a
// project): while ring 1's direction 1 is green, ring 2's direction 2 may not go.
TEST_F(ConflictMonitorTest, AnOutputSharedWithAnotherRingCounts)
{
    auto second = ring();
    for (int d = 0; d < 2; ++d)
        for (const auto at : {direction::kRed1, direction::kYellow1, direction::kGreen1})
            DirectionRecord(second.project, d)[at + direction::kGroup] = std::uint8_t(3 + d);
    DirectionRecord(second.project, 0)[direction::kGreen1 + direction::kGroup] = 1;
    // Ring 2 opens its direction 2 in phase 1, its direction 1 in phase 2.
    std::swap(TemplateState(second.project, 0, 0), TemplateState(second.project, 0, 1));
    std::swap(TemplateState(second.project, 1, 0), TemplateState(second.project, 1, 1));
    for (auto* image : {&ring(), &second}) {
        image->project[project::kRingCount] = 2;
        ConflictFlag(image->project, 0, 1) = ConflictFlag(image->project, 1, 0) = 1;
    }
    Load(ring(), 0);
    Load(second, 1);
    EXPECT_EQ(State(1).value("LEVEL"), "PLAN");
    EXPECT_EQ(State(2).value("LEVEL"), "ALARM");
    EXPECT_EQ(Journal(), std::vector<std::string>{"01.03.2024 00:00:00 Авария: конфликт "
                                                  "зеленых, кольцо 2, направления 1 и 2, "
                                                  "выходы: 1З, 4З"});
    // Ring 2 takes back the shared green and flashes its yellow on groups 3 and 4.
    EXPECT_EQ(Channel("GREEN_CHANNEL"), "00000000");
    EXPECT_EQ(Channel("YEL_CHANNEL"), "00110000");
}

// The crossroads in ring 1 and a new project of four phases with green extras, filling its
// transitions with green, in ring 2; the plans switch programs and special modes through the
// day. The clock is set on an hour at a time, and every second of the day is watched.
TEST_F(ConflictMonitorTest, SoundProjectsRunADayWithoutATrip)
{
    RingImage crossroads = MakeCrossroads();
    auto crossroadsProgram2 = ProgramBytes(crossroads.programs, 1);
    WriteU16(PhaseRecord(crossroadsProgram2, 0), phase::kBasicTime, 40);
    WriteDayPlanSlots(crossroads.project, 0,
                      {{0, 0, 0, 0},
                       {1, 1, 0, 7 * 3600 + 17},
                       {2, 0, 1, 12 * 3600},
                       {3, 0, 0, 13 * 3600},
                       {4, 0, 3, 23 * 3600}});

    block()[project::kIntermediateFill] = 1;
    FlagBothOrders(0, 1, 3);
    auto program = Program();
    InsertPhase(program, 1);
    InsertPhase(program, 2);
    for (int p = 0; p < 4; ++p) {
        PhaseRecord(program, p)[phase::kTemplate] = std::uint8_t(p % 2);
        WriteU16(PhaseRecord(program, p), phase::kBasicTime, std::uint16_t(7 + 5 * p));
        const auto extras = Extras(p, p % 2);
        extras[phase::kGreenExtra1] = std::uint8_t(p + 1);
        extras[phase::kGreenExtra2] = std::uint8_t(4 - p);
        extras[phase::kRedExtra] = 2;
    }
    for (auto* image : {&crossroads, &ring()}) {
        image->project[project::kRingCount] = 2;
        image->project[project::kJournalPhases] = 1;
    }
    for (int d = 0; d < 2; ++d) // ring 2 on groups 5 and 6
        for (const auto at : {direction::kRed1, direction::kYellow1, direction::kGreen1})
            DirectionRecord(block(), d)[at + direction::kGroup] = std::uint8_t(5 + d);
    Load(crossroads, 0);
    Load(ring(), 1);

    for (int hour = 1; hour <= 24; ++hour) {
        SetClock(0, 0, 0);
        model.clock().Set(model.clock().Now().addSecs(std::min(3600 * hour, 86399)));
        model.FollowClock();
    }
    EXPECT_EQ(State(1).value("LEVEL"), "PLAN");
    EXPECT_EQ(State(2).value("LEVEL"), "PLAN");
    const auto journal = Journal();
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](const std::string& record) {
        return record.find("Авария") != std::string::npos;
    }));
    // Every second was followed: the phases of both rings right up to the end of the day.
    EXPECT_GT(journal.size(), 5000U);
    EXPECT_TRUE(journal.back().starts_with("01.03.2024 23:59")) << journal.back();
}

} // namespace
