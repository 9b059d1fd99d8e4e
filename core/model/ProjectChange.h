#pragma once

// lib
#include "model/ProjectStore.h"

// Std
#include <cstdint>
#include <vector>

// What the user sees of a project at one moment: the image of every ring (the current ring
// image for the current ring, the stored slot for the others), the ring count, the current ring
// and the selected program. Equal states save to equal files and show the same windows.
struct ProjectState {
    std::vector<std::uint8_t> rings; // kMaxRings ring images back to back
    int ringCount = 1;
    int currentRing = 0;
    int selectedProgram = 0;
    bool operator==(const ProjectState&) const = default;
};

[[nodiscard]] ProjectState CaptureProjectState(const ProjectStore& store);

// One edit of a project, kept compactly: only the byte ranges that differ, each with its bytes
// before and after, and the ring count, current ring and selected program on both sides.
class ProjectChange {
public:
    enum class Side { Before, After };

    // The runs of bytes in which after differs from before.
    [[nodiscard]] static ProjectChange Between(const ProjectState& before,
                                               const ProjectState& after);

    // Memory held by this change, for the history's budget.
    [[nodiscard]] std::size_t memoryBytes() const;

    // Puts the store into the state of one side: the changed ranges get that side's bytes, the
    // ring count, current ring and selected program follow that side, and the current ring image
    // is reloaded from its slot, as when the ring image is replaced.
    void Apply(ProjectStore& store, Side side) const;

private:
    struct Range {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Selection {
        int ringCount = 1;
        int currentRing = 0;
        int selectedProgram = 0;
    };

    std::vector<Range> m_ranges;
    std::vector<std::uint8_t> m_before; // the ranges' bytes back to back
    std::vector<std::uint8_t> m_after;
    Selection m_selectionBefore;
    Selection m_selectionAfter;
};
