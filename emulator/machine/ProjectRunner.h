#pragma once

// lib
#include "machine/EmulatorFlash.h"
#include "machine/LampOutputs.h"
#include "machine/ProgramTimeline.h"
#include "machine/RingActivity.h"
#include "plans/Schedule.h"

// Std
#include <array>
#include <chrono>
#include <memory>
#include <optional>

// Runs the project held in the controller's flash: for each ring with a complete image (both
// CRC-32 values match, and the ring lies within the ring count its block states) the day plan
// slot in force at a moment of the clock chooses a program or a special mode, and a program runs
// its phases as fixed phases, its cycle aligned to the start of the slot plus the ring's
// synchronisation shift when the ring is synchronised, after the changeover that closes the slot
// before (SlotChange.h). So what a ring does depends only on the
// flash and the moment asked about, unless the conflict monitor has switched it to flashing.
//
// The rings' images and the cycles of their programs are taken from the flash once and taken
// again only when a write has changed that ring; the slot in force is looked up once for each
// stretch of the day in which it stays the same, and what a ring does once for each second (the
// journal and the monitor's poll ask about the same seconds).
class ProjectRunner {
public:
    explicit ProjectRunner(const EmulatorFlash& flash);

    // The project block of a ring (0-based) that runs, or null.
    [[nodiscard]] const ProjectBlock* RunningBlock(int ring);
    // Valid until the next call.
    [[nodiscard]] const RingActivity& ActivityAt(int ring, std::chrono::local_seconds when);
    // What the directions of a ring show at a moment (nothing when it does not run).
    [[nodiscard]] RingLamps LampsAt(int ring, std::chrono::local_seconds when);
    // The lamp outputs of every running ring at a moment.
    [[nodiscard]] LampOutputs OutputsAt(std::chrono::local_seconds when);
    // Plants a fault in every program that runs from now on (PhaseFault{} clears it).
    void setPhaseFault(const PhaseFault& fault);
    // Changes whenever a write or an erase touches any ring of the flash.
    [[nodiscard]] std::uint64_t flashGeneration() const;
    // Changes whenever a write or an erase touches the ring.
    [[nodiscard]] std::uint64_t ringGeneration(int ring) const;

    // The conflict monitor switches a running ring to yellow flashing from `since`: whatever
    // its plans say and whatever the clock does, through power cycles, until a write changes
    // the ring's image (a load of another project, an erase). A field monitor latches so: the
    // fault that tripped it is still there after a power cycle.
    void SwitchToAlarmFlashing(int ring, std::chrono::local_seconds since);
    // Whether the monitor holds a ring in alarm flashing.
    [[nodiscard]] bool alarmed(int ring) const;
    // A fingerprint of the running image of a ring (its project and programs), or none.
    [[nodiscard]] std::optional<std::uint64_t> ImageSeal(int ring);
    // Changes whenever a ring is switched to alarm flashing.
    [[nodiscard]] std::uint64_t alarmChanges() const { return m_alarmChanges; }
    // The rings switched to alarm flashing take back every output of their directions, whoever
    // lit it (another ring on a shared output, test mode, a service mode), and show their
    // flashing in them.
    void ShowAlarms(std::chrono::local_seconds when, LampOutputs& outputs);

private:
    // The slot in force (or none) from `from` up to, not including, `to`.
    struct SlotStretch {
        std::chrono::local_seconds from;
        std::chrono::local_seconds to;
        std::optional<SlotInForce> slot;
    };
    struct Ring {
        std::optional<std::uint64_t> generation; // of the flash when the image was taken
        std::unique_ptr<RingImage> image; // null when the ring does not run
        std::array<std::unique_ptr<ProgramTimeline>, layout::kMaxPrograms> timelines;
        std::optional<SlotStretch> stretch;
        std::optional<std::chrono::local_seconds> activityAt; // when `activity` was asked for
        RingActivity activity;
        std::optional<RingLamps> lamps; // of `activity`, once asked for
        std::optional<std::pair<RingLamps, LampOutputs>> lit; // the outputs last lit
        std::optional<std::chrono::local_seconds> alarmSince;
        std::optional<LampOutputs> own; // every output of the ring's directions
    };

    Ring& Refreshed(int ring);
    const LampOutputs& Lit(Ring& ring, int index, std::chrono::local_seconds when);
    static const std::optional<SlotInForce>& SlotAt(Ring& ring, std::chrono::local_seconds when);
    const ProgramTimeline& Timeline(Ring& ring, int program);
    void CloseSlotBefore(Ring& ring, const SlotInForce& slot, long long sinceStart,
                         RingActivity& activity);

    const EmulatorFlash& m_flash;
    PhaseFault m_phaseFault;
    std::array<Ring, layout::kMaxRings> m_rings;
    std::uint64_t m_alarmChanges = 0;
};
