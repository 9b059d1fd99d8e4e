#pragma once

// lib
#include "emulator/EmulatorFlash.h"
#include "emulator/LampOutputs.h"
#include "emulator/ProgramTimeline.h"
#include "emulator/RingActivity.h"

// Std
#include <array>
#include <chrono>
#include <memory>
#include <optional>

// Runs the project held in the controller's flash: for each ring with a complete image (both
// CRC-32 values match, and the ring lies within the ring count its block states) the day plan
// slot in force at a moment of the clock chooses a program or a special mode, and a program runs
// its phases as fixed phases, its cycle aligned to the start of the slot plus the ring's
// synchronisation shift when the ring is synchronised. So what a ring does depends only on the
// flash and the moment asked about.
//
// The rings' images and the cycles of their programs are taken from the flash once and taken
// again only when a write has touched that ring.
class ProjectRunner {
public:
    explicit ProjectRunner(const EmulatorFlash& flash);

    // The project block of a ring (0-based) that runs, or null.
    [[nodiscard]] const ProjectBlock* RunningBlock(int ring);
    [[nodiscard]] RingActivity ActivityAt(int ring, std::chrono::local_seconds when);
    // The lamp outputs of every running ring at a moment.
    [[nodiscard]] LampOutputs OutputsAt(std::chrono::local_seconds when);
    // Changes whenever a write or an erase touches any ring of the flash.
    [[nodiscard]] std::uint64_t flashGeneration() const;

private:
    struct Ring {
        std::optional<std::uint64_t> generation; // of the flash when the image was taken
        std::unique_ptr<RingImage> image; // null when the ring does not run
        std::array<std::unique_ptr<ProgramTimeline>, layout::kMaxPrograms> timelines;
    };

    Ring& Refreshed(int ring);
    const ProgramTimeline& Timeline(Ring& ring, int program);

    const EmulatorFlash& m_flash;
    std::array<Ring, layout::kMaxRings> m_rings;
};
