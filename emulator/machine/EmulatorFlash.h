#pragma once

// lib
#include "model/Structures.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QString>

// Std
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The controller's flash: the project blocks of four rings followed by their programs blocks,
// erased to 0xFF. With a file it survives between runs; each write goes to the file at once.
class EmulatorFlash {
public:
    enum class Region { Project, Programs };
    static constexpr qsizetype kProjectRegionSize = layout::kProjectBlockSize * layout::kMaxRings;
    static constexpr qsizetype kProgramsRegionSize = layout::kProgramsBlockSize * layout::kMaxRings;
    static constexpr qsizetype kSize = kProjectRegionSize + kProgramsRegionSize;

    enum class AttachResult { Attached, WrongSize, Failed };

    EmulatorFlash();
    // Uses the file as the flash: its content when it has the flash's size; a file that does not
    // exist is created with an erased flash. A file of another size is someone's data given here
    // by mistake: it is left alone (WrongSize). The reason is in error unless Attached.
    AttachResult Attach(const QString& path, QString* error);
    // The attached file, or empty.
    [[nodiscard]] QString filePath() const { return m_file ? m_file->fileName() : QString(); }

    // Reads or writes count bytes at offset of the region; nullopt/false when outside it.
    [[nodiscard]] std::optional<QByteArray> Read(Region region, qsizetype offset,
                                                 qsizetype count) const;
    bool Write(Region region, qsizetype offset, const QByteArray& bytes);
    // Both blocks of a ring (0..3) as they stand, as a finished load leaves them.
    void WriteRing(int ring, const RingImage& image);
    [[nodiscard]] RingImage ReadRing(int ring) const;
    // The project block of a ring (0..3) as it stands, without a copy: valid until the next write.
    [[nodiscard]] layout::ConstBytes ProjectBlockOfRing(int ring) const;
    void Erase();

    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }
    // Counts up whenever a write, an erase or an attached file changes a ring's blocks (0-based).
    [[nodiscard]] std::uint64_t ringGeneration(int ring) const
    {
        return m_ringGenerations.at(ring);
    }

private:
    static qsizetype Base(Region region)
    {
        return region == Region::Project ? 0 : kProjectRegionSize;
    }
    static qsizetype Size(Region region)
    {
        return region == Region::Project ? kProjectRegionSize : kProgramsRegionSize;
    }
    void Store(qsizetype at, qsizetype count);
    void Touch(Region region, qsizetype offset, qsizetype count);

    QByteArray m_bytes;
    std::array<std::uint64_t, layout::kMaxRings> m_ringGenerations{};
    std::unique_ptr<QFile> m_file;
};
