#pragma once

// Std
#include <cstddef>
#include <string>
#include <vector>

// What the safety verification can find. Errors put conflicting traffic on the street or times
// the controller cannot store; warnings name what a project should not hold but the street
// survives.
enum class FindingKind {
    ConflictingGreens, // two conflicting directions have right of way in the same second
    ShortIntergreen, // a direction turns green before the conflict time after another's green
    SharedOutput, // one lamp output driven by two rings
    OutputTwice, // one lamp output assigned to two slots anywhere in the project
    ConflictingOutputs, // lit outputs show two conflicting directions going at once
    DualIndication, // a direction's red lit with its green, or its green with its yellow
    GroupBeyondHardware, // an output group beyond those the extension blocks provide
    GreenDuringYellow, // a direction turns green while a conflicting one still shows yellow
    LongTransitionStep, // a step of an intermediate takt longer than the controller stores
    BasicUnderMinimum, // a phase's basic time under its minimum time
    ShortGreen, // a green shorter than the ring's minimal green
    ShortRed, // a red shorter than the ring's minimal red
    PhaseOverMaximum, // a phase's basic time over the ring's maximal phase duration
    OneSidedFlag, // a conflict flag set in one order only
    TimeWithoutFlag, // a conflict time whose flag is clear
    TemplateByte, // a template state byte other than 0 and 1
    DirectionNeverOpen, // a direction that no phase of a running program opens
    ProgramWithoutPhases, // a program a day plan runs, stored with no phases
    NoRedOutput, // a vehicle or pedestrian direction without a red output
    ShortYellow, // a vehicle yellow under the 3 s that the road-signal standards require
    GreenWithoutYellow, // a vehicle green that ends without a yellow
    MinimumOff, // a minimal green or red of 0, which switches its check off
    ShortSlot, // a day plan's slot that ends before the changeover at its start has
    LatentError, // programs no plan runs that hold an error (listed in `owners`)
};

enum class Severity { Error, Warning };

[[nodiscard]] Severity SeverityOf(FindingKind kind);

// One finding. Numbers are 0-based; -1 where the finding has no such place.
struct Finding {
    FindingKind kind = FindingKind::ConflictingGreens;
    int ring = -1;
    int program = -1;
    int phase = -1;
    // The stretch of the cycle the finding concerns: both greens at once, the intergreen from
    // the end of one green to the start of the other (one second at the start when it is 0),
    // the green or red that is too short, the basic takt of the phase.
    int second = -1;
    int seconds = 0;
    int firstDirection = -1; // of a pair: the one whose green ends first, or the flag's row
    int secondDirection = -1;
    int templateIndex = -1;
    int required = -1; // seconds, the limit the project states
    int actual = -1; // seconds, what the timeline gives
    // Shared output, output assigned twice: the other ring and the output, with the words that
    // name both owners. Of an output assigned twice or beyond the hardware, the directions
    // (-1 for a tram signal's lower signal) are those of the records that hold it.
    int otherRing = -1;
    int group = -1;
    // Of an output; of a dual indication the lamp lit with the green; of minimum_off the
    // setting (kColourGreen: the minimal green, kColourRed: the minimal red).
    int colour = -1;
    std::string owners = {};
    // Of a slot: the day plan and the slot (0-based).
    int dayPlan = -1;
    int slot = -1;

    [[nodiscard]] Severity severity() const { return SeverityOf(kind); }
    bool operator==(const Finding&) const = default;
};

// What was found, in Russian, without the severity and the place.
[[nodiscard]] std::string FindingDescription(const Finding& finding);
// The finding as one line of text in Russian, its severity first.
[[nodiscard]] std::string FindingText(const Finding& finding);
// The findings one per line, at most `lines` of them and then how many more there are.
[[nodiscard]] std::string FindingListText(const std::vector<Finding>& findings, std::size_t lines);
// A name of the kind for scripts: "conflicting_greens", "short_intergreen", ...
[[nodiscard]] const char* FindingKindName(FindingKind kind);
