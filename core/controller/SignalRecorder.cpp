#include "controller/SignalRecorder.h"

// lib
#include "editor/Takts.h"

// Std
#include <chrono>
#include <cstdio>

namespace heads {

void SignalRecorder::Add(RecordedPoll poll)
{
    if (!m_polls.empty() && poll.ms < m_polls.back().ms) {
        m_polls.clear();
        m_tracks.clear();
    }
    while (!m_polls.empty() && m_polls.front().ms < poll.ms - kSpanMs)
        m_polls.pop_front();
    if (poll.answered())
        Track(poll);
    m_polls.push_back(std::move(poll));
}

void SignalRecorder::AddGap(std::int64_t ms)
{
    m_tracks.clear();
    if (!m_polls.empty() && !m_polls.back().answered())
        return; // the gap is already open
    RecordedPoll gap;
    gap.ms = ms;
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

std::string SignalRecorder::Csv() const
{
    std::string csv = "time,ring,direction,state\n";
    for (const RecordedPoll& poll : m_polls) {
        const std::string time = RecordTime(poll.ms);
        for (std::size_t d = 0; d < poll.states.size(); ++d)
            csv += time + ',' + std::to_string(poll.ring) + ',' + std::to_string(d + 1) + ','
                   + StateName(poll.states[d]) + '\n';
    }
    return csv;
}

const char* StateName(std::uint8_t state)
{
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
        return "погашен";
    }
}

std::string RecordTime(std::int64_t ms)
{
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds{ms}};
    const auto day = floor<days>(time);
    const year_month_day date{day};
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
