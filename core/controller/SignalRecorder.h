#pragma once

// Std
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The signal recorder: what each direction showed at every answered poll of the last ten
// minutes, by the controller's clock, and how long each has shown it.
namespace heads {

struct RecordedPoll {
    std::int64_t ms = 0; // the controller's local time, milliseconds since 1970-01-01 00:00
    int ring = 0; // 1..4
    int program = 0; // 1-based as the controller reports it; 0 when no program runs
    int phase = 0; // 1-based as the controller reports it; 0 when no program runs
    // The shown state (SignalState) of each direction; empty for a poll without an answer,
    // which ends what the polls before it showed.
    std::vector<std::uint8_t> states;
    [[nodiscard]] bool answered() const { return !states.empty(); }
};

class SignalRecorder {
public:
    static constexpr std::int64_t kSpanMs = 10 * 60 * 1000;

    // Adds a poll of one ring and forgets the polls older than the span before it. A poll
    // earlier than the last one (the clock set back) starts the record over.
    void Add(RecordedPoll poll);
    // A poll without an answer: the record has a gap from here, and the heads' times start over.
    void AddGap(std::int64_t ms);

    [[nodiscard]] const std::deque<RecordedPoll>& polls() const { return m_polls; }
    // Since when a direction (0-based) of a ring has shown its present state, as observed.
    [[nodiscard]] std::optional<std::int64_t> StateSince(int ring, int direction) const;
    // Since when the ring's present phase runs, as observed.
    [[nodiscard]] std::optional<std::int64_t> PhaseSince(int ring) const;
    // Bytes the record holds, for the memory target.
    [[nodiscard]] std::size_t memoryBytes() const;

    // "time,ring,direction,state", then one line per direction of every answered poll.
    [[nodiscard]] std::string Csv() const;

private:
    // What the latest answered poll of a ring showed and since when.
    struct RingTrack {
        std::vector<std::uint8_t> states;
        std::vector<std::int64_t> since;
        int program = 0;
        int phase = 0;
        std::int64_t phaseSince = 0;
    };
    void Track(const RecordedPoll& poll);

    std::deque<RecordedPoll> m_polls;
    std::vector<RingTrack> m_tracks;
};

// The name of a shown state in the record: "красный", "зелёный", …, "погашен".
[[nodiscard]] const char* StateName(std::uint8_t state);

// "2024-03-01 08:00:00.400".
[[nodiscard]] std::string RecordTime(std::int64_t ms);

} // namespace heads
