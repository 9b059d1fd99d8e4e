/*
 * Keeps a ten-minute window of polls in m_polls and, per ring, a RingTrack holding the latest
 * answered states and the time each began. Add trims the window and passes answered polls to
 * Track. AddGap clears every track and records one unanswered poll. Runs rebuilds one ring's
 * stretches from the window, Rings lists the rings with answered polls, and Csv combines both with
 * StateName and RecordTime.
 */
#include "controller/SignalRecorder.h"

// lib
#include "controller/SignalHeads.h"
#include "editor/Takts.h"

// Std
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace heads {

void SignalRecorder::Add(RecordedPoll poll)
{
    // A poll earlier than the newest one means the clock went back, so the window and the tracks
    // start over.
    if (!m_polls.empty() && poll.ms < m_polls.back().ms) {
        m_polls.clear();
        m_tracks.clear();
    }
    // A poll at 700000 drops those before 100000; a poll at exactly 100000 stays.
    while (!m_polls.empty() && m_polls.front().ms < poll.ms - kSpanMs)
        m_polls.pop_front();
    if (poll.answered())
        Track(poll);
    m_polls.push_back(std::move(poll));
}

void SignalRecorder::AddGap(std::int64_t ms)
{
    m_tracks.clear();
    // Consecutive gaps add only one unanswered poll, but each call still clears the tracks.
    if (!m_polls.empty() && !m_polls.back().answered())
        return; // the gap is already open
    RecordedPoll gap;
    gap.ms = ms;
    // Runs applies unanswered polls to every ring whatever their ring field says.
    if (!m_polls.empty())
        gap.ring = m_polls.back().ring;
    Add(std::move(gap));
}

void SignalRecorder::Track(const RecordedPoll& poll)
{
    const auto ring = static_cast<std::size_t>(poll.ring);
    if (m_tracks.size() <= ring)
        m_tracks.resize(ring + 1);
    RingTrack& track = m_tracks[ring];
    // A new direction count, seen on a ring's first poll or after a project change, restarts every
    // time from this poll.
    if (track.states.size() != poll.states.size()) {
        track.states = poll.states;
        track.since.assign(poll.states.size(), poll.ms);
        track.program = poll.program;
        track.phase = poll.phase;
        track.phaseSince = poll.ms;
        return;
    }
    for (std::size_t d = 0; d < poll.states.size(); ++d) {
        if (track.states[d] != poll.states[d]) {
            track.states[d] = poll.states[d];
            track.since[d] = poll.ms;
        }
    }
    // The phase time restarts when either the program or the phase changes.
    if (track.program != poll.program || track.phase != poll.phase) {
        track.program = poll.program;
        track.phase = poll.phase;
        track.phaseSince = poll.ms;
    }
}

std::optional<std::int64_t> SignalRecorder::StateSince(int ring, int direction) const
{
    const auto r = static_cast<std::size_t>(ring);
    if (r >= m_tracks.size() || direction < 0
        || static_cast<std::size_t>(direction) >= m_tracks[r].since.size())
        return std::nullopt;
    return m_tracks[r].since[static_cast<std::size_t>(direction)];
}

std::optional<std::int64_t> SignalRecorder::PhaseSince(int ring) const
{
    const auto r = static_cast<std::size_t>(ring);
    // Phase 0 means no program runs, so there is no phase time to give.
    if (r >= m_tracks.size() || m_tracks[r].states.empty() || m_tracks[r].phase == 0)
        return std::nullopt;
    return m_tracks[r].phaseSince;
}

std::size_t SignalRecorder::memoryBytes() const
{
    std::size_t bytes = sizeof(*this);
    for (const RecordedPoll& poll : m_polls)
        bytes += sizeof(RecordedPoll) + poll.states.capacity();
    for (const RingTrack& track : m_tracks)
        bytes += sizeof(RingTrack) + track.states.capacity()
                 + track.since.capacity() * sizeof(std::int64_t);
    return bytes;
}

std::vector<StateRun> SignalRecorder::Runs(int ring) const
{
    std::vector<StateRun> runs;
    std::vector<std::optional<std::size_t>> open; // by direction, its stretch in `runs`
    // Extends the open stretch while the state holds; otherwise closes it at this poll's time and
    // opens a new stretch whose end is set later.
    const auto change = [&](std::size_t d, std::uint8_t state, const RecordedPoll& poll) {
        if (open[d] && runs[*open[d]].state == state)
            return;
        if (open[d])
            runs[*open[d]].endMs = poll.ms;
        open[d] = runs.size();
        runs.push_back(
            {static_cast<int>(d), state, poll.ms, poll.ms, poll.pcMs, poll.program, poll.phase});
    };
    for (const RecordedPoll& poll : m_polls) {
        // Unanswered polls pass for every ring, and their empty states turn each open direction to
        // kNoData.
        if (poll.answered() && poll.ring != ring)
            continue;
        if (open.size() < poll.states.size())
            open.resize(poll.states.size());
        // A direction the answer no longer has (another project) is not known either.
        for (std::size_t d = 0; d < open.size(); ++d)
            change(d, d < poll.states.size() ? poll.states[d] : kNoData, poll);
    }
    // Open stretches end at the newest poll of the whole record, which may belong to another ring;
    // an index exists only if some poll was seen.
    for (const auto& index : open)
        if (index)
            runs[*index].endMs = m_polls.back().ms;
    // Stable, so stretches starting at the same poll keep their direction order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const StateRun& a, const StateRun& b) { return a.startMs < b.startMs; });
    return runs;
}

std::vector<int> SignalRecorder::Rings() const
{
    std::vector<int> rings;
    // Only answered polls name a ring, because gaps belong to all rings.
    for (const RecordedPoll& poll : m_polls)
        if (poll.answered() && std::find(rings.begin(), rings.end(), poll.ring) == rings.end())
            rings.push_back(poll.ring);
    std::sort(rings.begin(), rings.end());
    return rings;
}

namespace {

std::string Seconds(std::int64_t ms)
{
    char text[32];
    // For example, 12345 ms gives "12.3".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return text;
}

bool IsSignalState(std::uint8_t seen)
{
    // A signal state carries neither the kSeenLamps flag nor the kNoData value.
    return seen != kNoData && (seen & kSeenLamps) == 0;
}

} // namespace

std::string SignalRecorder::Csv(const PlannedSeconds& planned) const
{
    std::string csv = "ring,direction,state,start,seconds,planned_seconds,dangerous,pc_start\n";
    for (const int ring : Rings()) {
        for (const StateRun& run : Runs(ring)) {
            std::optional<int> plannedSeconds;
            // The planned time is asked for only when a program and phase were seen at the
            // stretch's start and the state is a signal state; otherwise the column stays empty.
            if (planned && run.program > 0 && run.phase > 0 && IsSignalState(run.state))
                plannedSeconds = planned(ring, run.program, run.phase, run.direction, run.state);
            // Directions are written 1-based.
            csv += std::to_string(ring) + ',' + std::to_string(run.direction + 1) + ','
                   + StateName(run.state) + ',' + RecordTime(run.startMs) + ','
                   + Seconds(run.endMs - run.startMs) + ','
                   + (plannedSeconds ? std::to_string(*plannedSeconds) : std::string()) + ','
                   + (IsDangerous(run.state) ? "да" : "") + ','
                   + (run.pcStartMs != 0 ? RecordTime(run.pcStartMs) : std::string()) + '\n';
        }
    }
    return csv;
}

std::uint8_t SeenState(std::uint8_t lamps)
{
    const std::uint8_t state = ShownState(lamps);
    // A dark head keeps kStateNone. Lamps with no signal state become kSeenLamps plus their bits,
    // so red with green gives 0x80|1|4, which is 0x85.
    return state != kStateNone || lamps == 0 ? state
                                             : static_cast<std::uint8_t>(kSeenLamps | lamps);
}

bool IsDangerous(std::uint8_t seen)
{
    // Only lamp combinations can be dangerous; kNoData also has the flag bit set, so it is
    // excluded first.
    if (seen == kNoData || (seen & kSeenLamps) == 0)
        return false;
    return (seen & kGreenLit) && (seen & (kRedLit | kYellowLit));
}

std::string StateName(std::uint8_t state)
{
    // Checked before kSeenLamps because 0xFF also has that bit set.
    if (state == kNoData)
        return "нет данных";
    if (state & kSeenLamps) {
        std::string name;
        // 0x85, for example, gives "красный+зелёный".
        for (const auto& [lamp, lampName] :
             {std::pair{kRedLit, "красный"}, std::pair{kYellowLit, "жёлтый"},
              std::pair{kGreenLit, "зелёный"}})
            if (state & lamp)
                name += (name.empty() ? "" : "+") + std::string(lampName);
        return name;
    }
    switch (state) {
    case kStateRed:
        return "красный";
    case kStateYellow:
        return "жёлтый";
    case kStateGreen:
        return "зелёный";
    case kStateRedYellow:
        return "красный с жёлтым";
    case kStateFlashingGreen:
        return "зелёный мигающий";
    default:
        // Covers kStateNone and any state without a name.
        return "погашен";
    }
}

std::string RecordTime(std::int64_t ms)
{
    using namespace std::chrono;
    // No time zone is applied: ms is printed as it counts.
    const sys_time<milliseconds> time{milliseconds{ms}};
    const auto day = floor<days>(time);
    const year_month_day date{day};
    // The time since that day's midnight; floor keeps it non-negative even before 1970.
    const hh_mm_ss<milliseconds> clock{time - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld.%03lld",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long long>(clock.hours().count()),
                  static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()),
                  static_cast<long long>(clock.subseconds().count()));
    return text;
}

} // namespace heads
