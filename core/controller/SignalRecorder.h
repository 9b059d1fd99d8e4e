#pragma once

// Std
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The signal recorder: what each direction showed at every answered poll of the last ten
// minutes, by the controller's clock, and how long each has shown it.
namespace heads {

// What a head was seen to show (a seen state): the signal state (SignalState) its lamps show, or,
// for lamps that no signal state has (green with red, say), this flag with the lamps (HeadLamp).
inline constexpr std::uint8_t kSeenLamps = 0x80;
// A stretch without answers: nothing is known of what the heads showed.
inline constexpr std::uint8_t kNoData = 0xFF;

// The seen state of a head's lamps (HeadLamp bits).
[[nodiscard]] std::uint8_t SeenState(std::uint8_t lamps);
// Green lit together with red or yellow: drivers of crossing flows may both be told to go.
[[nodiscard]] bool IsDangerous(std::uint8_t seen);

struct RecordedPoll {
    std::int64_t ms = 0; // the controller's local time, milliseconds since 1970-01-01 00:00
    int ring = 0; // 1..4
    int program = 0; // 1-based as the controller reports it; 0 when no program runs
    int phase = 0; // 1-based as the controller reports it; 0 when no program runs
    // The seen state (SeenState) of each direction; empty for a poll without an answer, which
    // ends what the polls before it showed.
    std::vector<std::uint8_t> states;
    std::int64_t pcMs = 0; // the PC's local time at the poll, as `ms`; 0 when not known
    [[nodiscard]] bool answered() const { return !states.empty(); }
};

// One stretch of a direction's record: a seen state, or kNoData, from one change to the next.
struct StateRun {
    int direction = 0; // 0-based
    std::uint8_t state = 0; // a seen state, or kNoData
    std::int64_t startMs = 0;
    std::int64_t endMs = 0; // the next change, or the newest poll of the record
    std::int64_t pcStartMs = 0; // the PC's time at its start; 0 when not known
    int program = 0; // as seen at its start; 0 when no program ran
    int phase = 0;
    bool operator==(const StateRun&) const = default;
};

// The seconds a program plans for a stretch of `state` that begins in `phase` (both 1-based) of
// `program` in a direction (0-based) of a ring, or nothing where it plans no such stretch.
using PlannedSeconds = std::function<std::optional<int>(int ring, int program, int phase,
                                                        int direction, std::uint8_t state)>;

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

    // The stretches of every direction of a ring, in the order they began: the polls of other
    // rings do not end them, a poll without an answer does and starts a stretch of kNoData.
    [[nodiscard]] std::vector<StateRun> Runs(int ring) const;
    // The rings the record holds polls of, in ascending order.
    [[nodiscard]] std::vector<int> Rings() const;

    // A header line, then one line per stretch of each ring: ring, direction, seen state, start
    // by the controller's clock, seconds, the planned seconds where a program ran, "да" where
    // the state is dangerous, and the start by the PC's clock.
    [[nodiscard]] std::string Csv(const PlannedSeconds& planned = {}) const;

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

// The name of a seen state in the record: "красный", "зелёный", …, "погашен", the lamps of a
// combination no signal state has joined by "+" ("красный+зелёный"), or "нет данных".
[[nodiscard]] std::string StateName(std::uint8_t state);

// "2024-03-01 08:00:00.400".
[[nodiscard]] std::string RecordTime(std::int64_t ms);

} // namespace heads
