/*
 * Edits the phase list of one program in place. It fills a fresh phase record, inserts one after a
 * given phase, removes one, and names the phase that follows another. Each reads the count through
 * PhaseCount.
 */
#include "model/Programs.h"

// Std
#include <vector>

using namespace layout;

void WriteNewPhaseRecord(Bytes record)
{
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    WriteU16(record, phase::kBasicTime, 10);
    WriteU16(record, phase::kMinTime, 3);
}

void InsertPhase(Bytes program, int i)
{
    const int n = PhaseCount(program);
    // An i past the last phase inserts after the last phase; a negative i inserts after the first.
    i = std::clamp(i, 0, n - 1);

    std::vector<std::array<std::uint8_t, phase::kRecordSize>> sequence;
    sequence.reserve(n + 1);
    auto append = [&](ConstBytes record) {
        auto& copy = sequence.emplace_back();
        std::copy(record.begin(), record.end(), copy.begin());
    };
    for (int k = 0; k <= i; ++k)
        append(PhaseRecord(program, k));
    WriteNewPhaseRecord(sequence.emplace_back());
    for (int k = i + 1; k < n; ++k)
        append(PhaseRecord(program, k));

    // With 32 phases the sequence holds 33 records, and only the first 32 are written back. The
    // old last phase is dropped and the count stays 32.
    const int count = std::min<int>(static_cast<int>(sequence.size()), kMaxPhases);
    for (int k = 0; k < count; ++k)
        std::copy(sequence[k].begin(), sequence[k].end(), PhaseRecord(program, k).begin());
    program[program::kPhaseCount] = static_cast<std::uint8_t>(count);
}

void RemovePhase(Bytes program, int i)
{
    const int n = PhaseCount(program);
    if (n < 2 || i < 0 || i >= n)
        return;
    // Moving the later records down one place keeps the order; the last position keeps its bytes.
    for (int k = i; k < n - 1; ++k) {
        const auto next = PhaseRecord(program, k + 1);
        std::copy(next.begin(), next.end(), PhaseRecord(program, k).begin());
    }
    program[program::kPhaseCount] = static_cast<std::uint8_t>(n - 1);
}

int NextPhase(ConstBytes program, int k)
{
    const int n = PhaseCount(program);
    if (k + 1 < n)
        return k + 1;
    // After the last phase the sequence wraps to 0. With a single phase, k 0 stays at 0.
    return k > 0 ? 0 : k;
}
