#include "machine/ProjectRunner.h"

// lib
#include "model/Crc32.h"
#include "model/ProjectStore.h"
#include "safety/SlotChange.h"

using namespace layout;
using namespace std::chrono;

namespace {

// A block states the number of rings of its project as 1..4; other values (0 in a project
// whose settings were never saved) state nothing, and every sealed ring runs.
bool WithinStatedRings(const ProjectBlock& block, int ring)
{
    const int stated = block[project::kRingCount];
    return stated < 1 || stated > kMaxRings || ring < stated;
}

std::unique_ptr<RingImage> RunnableImage(const EmulatorFlash& flash, int ring)
{
    auto image = std::make_unique<RingImage>(flash.ReadRing(ring));
    if (!ProjectCrcMatches(image->project) || !ProgramsCrcMatches(image->programs)
        || !WithinStatedRings(image->project, ring))
        return nullptr;
    return image;
}

long long SynchronisationShift(const ProjectBlock& block)
{
    return block[project::kSyncFlag] != 0 ? ReadU16(block, project::kSyncShift) : 0;
}

// Switches on in `into` every output lit in `lit`. Done on the bytes of the two sets (a bool is
// one byte of 0 or 1), so that the compiler ORs them many at a time.
void Combine(LampOutputs& into, const LampOutputs& lit)
{
    static_assert(sizeof(LampOutputs) == std::size_t(kMaxOutputGroups) * 3 && sizeof(bool) == 1);
    auto* const to = reinterpret_cast<unsigned char*>(into.data());
    const auto* const from = reinterpret_cast<const unsigned char*>(lit.data());
    for (std::size_t i = 0; i < sizeof(LampOutputs); ++i)
        to[i] |= from[i];
}

} // namespace

ProjectRunner::ProjectRunner(const EmulatorFlash& flash)
    : m_flash(flash)
{
}

ProjectRunner::Ring& ProjectRunner::Refreshed(int index)
{
    Ring& ring = m_rings.at(static_cast<std::size_t>(index));
    const auto generation = m_flash.ringGeneration(index);
    if (ring.generation != generation) {
        ring.generation = generation;
        auto image = RunnableImage(m_flash, index);
        // Bytes written again as they were (the same project loaded again) change nothing.
        if (image && ring.image && *image == *ring.image)
            return ring;
        ring.image = std::move(image);
        for (auto& timeline : ring.timelines)
            timeline.reset();
        ring.stretch.reset();
        ring.activityAt.reset();
        ring.activity = {};
        ring.lit.reset();
        ring.alarmSince.reset();
        ring.own.reset();
    }
    return ring;
}

const std::optional<SlotInForce>& ProjectRunner::SlotAt(Ring& ring, local_seconds when)
{
    if (ring.stretch && ring.stretch->from <= when && when < ring.stretch->to)
        return ring.stretch->slot;
    // The bands of the day mark every moment at which the slot in force can change.
    const auto day = floor<days>(when);
    const auto second = static_cast<std::uint32_t>((when - day).count());
    std::uint32_t from = 0;
    std::uint32_t to = kSecondsPerDay;
    for (const auto& band : ScheduleOfDay(ring.image->project, year_month_day{day}).bands) {
        for (const auto edge : {band.from, band.to}) {
            if (edge <= second)
                from = std::max(from, edge);
            else
                to = std::min(to, edge);
        }
    }
    ring.stretch = SlotStretch{day + seconds{from}, day + seconds{to},
                               SlotInForceAt(ring.image->project, when)};
    return ring.stretch->slot;
}

const ProgramTimeline& ProjectRunner::Timeline(Ring& ring, int program)
{
    auto& timeline = ring.timelines.at(static_cast<std::size_t>(program));
    if (!timeline)
        timeline = std::make_unique<ProgramTimeline>(
            ring.image->project, ProgramBytes(ring.image->programs, program), m_phaseFault);
    return *timeline;
}

const ProjectBlock* ProjectRunner::RunningBlock(int ring)
{
    const auto& image = Refreshed(ring).image;
    return image ? &image->project : nullptr;
}

const RingActivity& ProjectRunner::ActivityAt(int index, std::chrono::local_seconds when)
{
    using Work = RingActivity::Work;
    static const RingActivity kNothing;
    Ring& ring = Refreshed(index);
    if (!ring.image)
        return kNothing;
    RingActivity& activity = ring.activity;
    if (ring.activityAt == when)
        return activity;
    // The storage is filled again rather than made anew: a moment is large, and asked for
    // every second.
    ring.activityAt = when;
    ring.lamps.reset();
    activity.work = Work::None;
    activity.program = 0;
    activity.moment.phase = 0;
    activity.secondsInMode = 0;
    activity.changeover = false;
    activity.alarm = ring.alarmSince.has_value();
    if (activity.alarm) {
        activity.work = Work::YellowFlashing;
        activity.secondsInMode = (when - *ring.alarmSince).count();
        return activity;
    }
    const ProjectBlock& block = ring.image->project;
    const auto& slot = SlotAt(ring, when);
    if (!slot)
        return activity;
    const long long sinceStart = (when - slot->start).count();
    switch (slot->slot.kind()) {
    case SlotMode::Program:
        if (slot->slot.program >= kMaxPrograms)
            return activity; // foreign data names no program
        activity.work = Work::Program;
        activity.program = slot->slot.program;
        Timeline(ring, activity.program)
            .At(sinceStart - SynchronisationShift(block), activity.moment);
        break;
    case SlotMode::YellowFlashing:
        activity.work = Work::YellowFlashing;
        break;
    case SlotMode::SignalsOff:
        activity.work = Work::SignalsOff;
        break;
    case SlotMode::AllRed:
        activity.work = Work::AllRed;
        break;
    }
    activity.secondsInMode = sinceStart;
    CloseSlotBefore(ring, *slot, sinceStart, activity);
    return activity;
}

void ProjectRunner::CloseSlotBefore(Ring& ring, const SlotInForce& slot, long long sinceStart,
                                    RingActivity& activity)
{
    const ProjectBlock& block = ring.image->project;
    const bool intoProgram = activity.work == RingActivity::Work::Program;
    // The longest changeover first: the slot before is looked up only within it.
    if (sinceStart >= SlotChangeClearance(block, intoProgram, true))
        return;
    const auto before = SlotInForceAt(block, slot.start - seconds{1});
    const bool fromProgram =
        before && before->slot.kind() == SlotMode::Program && before->slot.program < kMaxPrograms;
    if (sinceStart >= SlotChangeClearance(block, intoProgram, fromProgram))
        return;
    // The same program on from the same point of its cycle (a slot that starts again the next
    // day, a day whose length the cycle divides) changes nothing on the street.
    if (fromProgram && intoProgram && before->slot.program == activity.program) {
        const int cycle = Timeline(ring, activity.program).cycle();
        if (cycle == 0 || (slot.start - before->start).count() % cycle == 0)
            return;
    }
    // What the slot before showed in its last second decides which directions close.
    PhaseMoment last;
    if (fromProgram)
        Timeline(ring, before->slot.program)
            .At((slot.start - seconds{1} - before->start).count() - SynchronisationShift(block),
                last);
    const bool yellowRuns = sinceStart < block[project::kYellow];
    activity.changeover = true;
    activity.moment.phase = 0;
    const int directions = UsableDirectionCount(block[project::kDirectionCount]);
    for (int d = 0; d < directions; ++d) {
        const auto was = last.directions[d].state;
        const bool closing =
            was == kStateGreen || was == kStateFlashingGreen || was == kStateYellow;
        activity.moment.directions[d] = {yellowRuns && closing ? kStateYellow : kStateRed,
                                         static_cast<int>(sinceStart)};
    }
}

RingLamps ProjectRunner::LampsAt(int index, std::chrono::local_seconds when)
{
    Ring& ring = Refreshed(index);
    if (!ring.image)
        return {};
    const RingActivity& activity = ActivityAt(index, when);
    if (!ring.lamps)
        ring.lamps = LampsOf(ring.image->project, activity);
    return *ring.lamps;
}

const LampOutputs& ProjectRunner::Lit(Ring& ring, int index, std::chrono::local_seconds when)
{
    // Lamps change a few times a cycle, the monitor asks every second: a ring's outputs are lit
    // again only when its lamps have changed.
    const RingLamps lamps = LampsAt(index, when);
    if (!ring.lit || ring.lit->first != lamps) {
        ring.lit.emplace(lamps, LampOutputs{});
        LightRing(ring.image->project, lamps, ring.lit->second);
    }
    return ring.lit->second;
}

LampOutputs ProjectRunner::OutputsAt(std::chrono::local_seconds when)
{
    LampOutputs outputs{};
    for (int index = 0; index < kMaxRings; ++index) {
        Ring& ring = Refreshed(index);
        if (!ring.image)
            continue;
        Combine(outputs, Lit(ring, index, when));
    }
    return outputs;
}

void ProjectRunner::setPhaseFault(const PhaseFault& fault)
{
    m_phaseFault = fault;
    for (Ring& ring : m_rings) {
        for (auto& timeline : ring.timelines)
            timeline.reset();
        ring.activityAt.reset();
    }
}

std::uint64_t ProjectRunner::flashGeneration() const
{
    std::uint64_t sum = 0;
    for (int ring = 0; ring < kMaxRings; ++ring)
        sum += ringGeneration(ring);
    return sum;
}

std::uint64_t ProjectRunner::ringGeneration(int ring) const
{
    return m_flash.ringGeneration(ring);
}

void ProjectRunner::SwitchToAlarmFlashing(int index, std::chrono::local_seconds since)
{
    Ring& ring = Refreshed(index);
    if (!ring.image)
        return;
    ring.alarmSince = since;
    ring.activityAt.reset();
    ++m_alarmChanges;
}

bool ProjectRunner::alarmed(int ring) const
{
    return m_rings.at(static_cast<std::size_t>(ring)).alarmSince.has_value();
}

std::optional<std::uint64_t> ProjectRunner::ImageSeal(int index)
{
    const Ring& ring = Refreshed(index);
    if (!ring.image)
        return std::nullopt;
    // Without the stored CRC-32 at each block's end: a block with its own CRC-32 appended
    // gives the same value whatever it holds.
    const auto crc = [](std::span<const std::uint8_t> block) -> std::uint64_t {
        return Crc32(block.first(block.size() - sizeof(std::uint32_t)));
    };
    return crc(ring.image->project) << 32 | crc(ring.image->programs);
}

void ProjectRunner::ShowAlarms(std::chrono::local_seconds when, LampOutputs& outputs)
{
    for (int index = 0; index < kMaxRings; ++index) {
        Ring& ring = Refreshed(index);
        if (!ring.image || !ring.alarmSince)
            continue;
        if (!ring.own)
            ring.own = OutputsOfRing(ring.image->project);
        for (std::size_t group = 0; group < ring.own->size(); ++group)
            for (std::size_t colour = 0; colour < 3; ++colour)
                outputs[group][colour] = outputs[group][colour] && !(*ring.own)[group][colour];
        Combine(outputs, Lit(ring, index, when));
    }
}
