#pragma once

// lib
#include "machine/LampOutputs.h"
#include "machine/ProjectRunner.h"

// Qt
#include <QString>

// Std
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// The controller's conflict monitor: it watches the lamp outputs the controller drives, whoever
// decides them (the plans, test mode, a service mode), against the conflict matrix of each
// running ring. Two directions of a ring with a conflict flag between them, in either order,
// that have right of way in the same second, or one with right of way while the other shows
// its yellow, switch that ring to yellow flashing (ProjectRunner::SwitchToAlarmFlashing), and
// the journal gets a record that names the directions and their lit outputs when the ring's
// project records accidents ("Аварии").
//
// A direction has right of way while an output that shows its green is lit, whichever ring,
// direction or service lights it (a wiring fault that lights another direction's green trips it
// too), and while the plans drive the outputs also whenever its program lets it go: in the dark
// seconds of its flashing green too. It shows its yellow while an output of its yellow lamp is
// lit and none of its red: red with yellow announces a green and clears nothing.
class ConflictMonitor {
public:
    explicit ConflictMonitor(ProjectRunner& runner);

    // Checks the outputs of one second; `plansDrive` when they are those of the running rings.
    [[nodiscard]] std::vector<QString> Check(std::chrono::local_seconds when,
                                             const LampOutputs& outputs, bool plansDrive);

private:
    // What the monitor needs of a ring's project, taken once for each image of the ring.
    struct Guard {
        std::uint64_t generation = 0;
        int directions = 0;
        // Bit e of conflicts[d]: a conflict flag from d to e or from e to d.
        std::array<std::uint32_t, layout::kMaxDirections> conflicts{};
        // The outputs (group × 3 + colour) that show each direction's lamps.
        std::array<std::vector<int>, layout::kMaxDirections> greenOutputs;
        std::array<std::vector<int>, layout::kMaxDirections> yellowOutputs;
        std::array<std::vector<int>, layout::kMaxDirections> redOutputs;
        bool recordsAccidents = false;
    };
    struct Conflict {
        int first; // direction indices: the one that goes
        int second; // the other one that goes (first < second), or the one showing yellow
        bool yellow;
    };

    const Guard& GuardOf(int ring, const ProjectBlock& block);
    [[nodiscard]] static std::optional<Conflict>
    FindConflict(const Guard& guard, const LampOutputs& outputs, const RingLamps* lamps);
    [[nodiscard]] static QString RecordText(int ring, const Guard& guard, const Conflict& conflict,
                                            const LampOutputs& outputs);

    ProjectRunner& m_runner;
    std::array<std::optional<Guard>, layout::kMaxRings> m_guards;
};
