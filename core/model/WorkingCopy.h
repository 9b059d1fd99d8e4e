#pragma once

// lib
#include "model/ProjectStore.h"

// Std
#include <memory>

// An editor window's private copy of the current project block. It belongs to the ring image
// it was taken from: once the store's current ring image has been replaced (another ring, a new
// or opened project, a read-back), the copy must not be written back.
class WorkingCopy {
public:
    WorkingCopy()
        : m_block(std::make_unique<ProjectBlock>())
    {
    }

    // Copies the current project block and remembers which ring image it came from.
    void Take(const ProjectStore& store)
    {
        *m_block = store.current().project;
        m_generation = store.generation();
        m_taken = true;
    }

    // True while the store still holds the ring image this copy was taken from.
    [[nodiscard]] bool BelongsTo(const ProjectStore& store) const
    {
        return m_taken && m_generation == store.generation();
    }

    [[nodiscard]] ProjectBlock& block() { return *m_block; }
    [[nodiscard]] const ProjectBlock& block() const { return *m_block; }

private:
    std::unique_ptr<ProjectBlock> m_block;
    std::uint64_t m_generation = 0;
    bool m_taken = false;
};
