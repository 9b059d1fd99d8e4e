/*
 * Records an edit as the runs of differing bytes between two whole-project snapshots, and replays
 * either side into the store. CaptureProjectState lays kMaxRings ring images back to back, taking
 * the live image for the current ring. Between compares two such snapshots. Apply first stores the
 * current ring into its slot, then writes one side's bytes into the slots. It then restores the
 * ring count and selected program, and selects the ring again.
 */
#include "model/ProjectChange.h"

// Std
#include <algorithm>
#include <functional>

using namespace layout;

namespace {

// A flat offset splits into ring = offset / kRingImageSize and a position within that image. Below
// kProjectBlockSize the position falls in the project block; from there on it falls in the
// programs block.
std::uint8_t* RingByte(ProjectStore& store, std::size_t offset)
{
    const auto ring = static_cast<int>(offset / kRingImageSize);
    const std::size_t within = offset % kRingImageSize;
    RingImage& image = store.slot(ring);
    return within < kProjectBlockSize ? &image.project[within]
                                      : &image.programs[within - kProjectBlockSize];
}

} // namespace

ProjectState CaptureProjectState(const ProjectStore& store)
{
    ProjectState state;
    state.rings.reserve(kRingImageSize * kMaxRings);
    for (int r = 0; r < kMaxRings; ++r) {
        // The current ring is read from the live image rather than its slot, since that image may
        // hold edits the slot does not.
        const RingImage& image = r == store.currentRing() ? store.current() : store.slot(r);
        state.rings.insert(state.rings.end(), image.project.begin(), image.project.end());
        state.rings.insert(state.rings.end(), image.programs.begin(), image.programs.end());
    }
    state.ringCount = store.ringCount();
    state.currentRing = store.currentRing();
    state.selectedProgram = store.selectedProgram();
    return state;
}

ProjectChange ProjectChange::Between(const ProjectState& before, const ProjectState& after)
{
    ProjectChange change;
    change.m_selectionBefore = {before.ringCount, before.currentRing, before.selectedProgram};
    change.m_selectionAfter = {after.ringCount, after.currentRing, after.selectedProgram};

    const auto& a = before.rings;
    const auto& b = after.rings;
    // Only the common length is compared, so bytes past the end of the shorter snapshot produce no
    // range.
    const std::size_t size = std::min(a.size(), b.size());
    std::size_t next = 0;
    while (true) {
        // The first mismatch gives the start of a run. The second, with not_equal_to, finds the
        // first equal byte, which ends it. Before 1 2 3 4 and after 1 9 9 4 give one range: offset
        // 1, length 2.
        const auto differs = std::mismatch(a.begin() + next, a.begin() + size, b.begin() + next);
        if (differs.first == a.begin() + size)
            break;
        const auto start = static_cast<std::size_t>(differs.first - a.begin());
        // A range holds differing bytes only: an equal byte inside it would be put back by
        // undo even when something outside the history (a program selection refreshing the
        // program copy) has changed it since.
        const auto equal = std::mismatch(a.begin() + start, a.begin() + size, b.begin() + start,
                                         std::not_equal_to<>());
        const auto end = static_cast<std::size_t>(equal.first - a.begin());
        change.m_ranges.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
        change.m_before.insert(change.m_before.end(), a.begin() + start, a.begin() + end);
        change.m_after.insert(change.m_after.end(), b.begin() + start, b.begin() + end);
        next = end;
    }
    // Changes stay in the history, so spare capacity is released to keep memoryBytes close to what
    // is needed.
    change.m_ranges.shrink_to_fit();
    change.m_before.shrink_to_fit();
    change.m_after.shrink_to_fit();
    return change;
}

std::size_t ProjectChange::memoryBytes() const
{
    // Capacities, not sizes, are counted, because capacity is what the vectors actually hold
    // allocated.
    return sizeof(*this) + m_ranges.capacity() * sizeof(Range) + m_before.capacity()
           + m_after.capacity();
}

void ProjectChange::Apply(ProjectStore& store, Side side) const
{
    // The slots become the whole truth first, so that every range lands in a slot whatever
    // ring is current now.
    store.StoreCurrentRing();
    const auto& bytes = side == Side::Before ? m_before : m_after;
    std::size_t from = 0;
    for (const auto& range : m_ranges) {
        for (std::size_t k = 0; k < range.length; ++k)
            *RingByte(store, range.offset + k) = bytes[from + k];
        from += range.length;
    }
    const Selection& selection = side == Side::Before ? m_selectionBefore : m_selectionAfter;
    store.setRingCount(selection.ringCount);
    store.setSelectedProgram(selection.selectedProgram);
    // The ring is selected last, once the slots hold the new bytes, so the current ring image is
    // reloaded from its updated slot.
    store.SelectRing(selection.currentRing, false);
}
