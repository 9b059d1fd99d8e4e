/*
 * Holds the whole flash as one byte array, with each region found by Base and Size. Every change
 * updates the array and mirrors the changed bytes into an attached file. It also bumps the
 * generation of each ring whose blocks it reaches, so readers of ringGeneration can tell that a
 * ring's blocks changed.
 */
#include "machine/EmulatorFlash.h"

// lib
#include "qt/ByteView.h"

// Std
#include <algorithm>
#include <span>

EmulatorFlash::EmulatorFlash()
    : m_bytes(kSize, char(0xFF))
{
}

EmulatorFlash::AttachResult EmulatorFlash::Attach(const QString& path, QString* error)
{
    auto file = std::make_unique<QFile>(path);
    const bool existed = file->exists();
    // Checked before opening, so a file of the wrong size is never opened for writing.
    if (existed && file->size() != kSize) {
        *error = QStringLiteral("%1 holds %2 bytes, not the %3 of a flash image; it is left as it "
                                "is (give a new file name to start with an erased flash)")
                     .arg(path)
                     .arg(file->size())
                     .arg(kSize);
        return AttachResult::WrongSize;
    }
    if (!file->open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("%1: %2").arg(path, file->errorString());
        return AttachResult::Failed;
    }
    // An existing file replaces every byte in memory. A new one receives the current bytes, which
    // are erased unless written before attaching.
    if (existed) {
        m_bytes = file->readAll();
        // Loading changes every block, so every ring's generation moves.
        Touch(Region::Project, 0, kProjectRegionSize);
        Touch(Region::Programs, 0, kProgramsRegionSize);
    } else if (file->write(m_bytes) != kSize || !file->flush()) {
        *error = QStringLiteral("%1: %2").arg(path, file->errorString());
        return AttachResult::Failed;
    }
    // Set only on success, so a failed attach leaves m_file as it was.
    m_file = std::move(file);
    return AttachResult::Attached;
}

std::optional<QByteArray> EmulatorFlash::Read(Region region, qsizetype offset,
                                              qsizetype count) const
{
    // The end may equal the region's size. Reading the whole Project region is offset 0 with count
    // kProjectRegionSize.
    if (offset < 0 || count < 0 || offset + count > Size(region))
        return std::nullopt;
    return m_bytes.mid(Base(region) + offset, count);
}

bool EmulatorFlash::Write(Region region, qsizetype offset, const QByteArray& bytes)
{
    if (offset < 0 || offset + bytes.size() > Size(region))
        return false;
    const auto at = Base(region) + offset;
    // Replacing the same number of bytes keeps the array at kSize.
    m_bytes.replace(at, bytes.size(), bytes);
    Store(at, bytes.size());
    Touch(region, offset, bytes.size());
    return true;
}

void EmulatorFlash::WriteRing(int ring, const RingImage& image)
{
    const auto asBytes = [](layout::ConstBytes block) {
        return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
    };
    // A ring's block starts at block size × ring within its region. Write checks the bounds, and
    // its result is not used here.
    Write(Region::Project, qsizetype(layout::kProjectBlockSize) * ring, asBytes(image.project));
    Write(Region::Programs, qsizetype(layout::kProgramsBlockSize) * ring, asBytes(image.programs));
}

RingImage EmulatorFlash::ReadRing(int ring) const
{
    RingImage image;
    const auto copy = [&](Region region, std::size_t blockSize, std::span<std::uint8_t> to) {
        const qsizetype at = Base(region) + qsizetype(blockSize) * ring;
        // Copies straight from the array, so ring must be within 0..kMaxRings−1.
        std::copy_n(m_bytes.constData() + at, to.size(), reinterpret_cast<char*>(to.data()));
    };
    copy(Region::Project, layout::kProjectBlockSize, image.project);
    copy(Region::Programs, layout::kProgramsBlockSize, image.programs);
    return image;
}

layout::ConstBytes EmulatorFlash::ProjectBlockOfRing(int ring) const
{
    const auto at = static_cast<std::size_t>(Base(Region::Project))
                    + layout::kProjectBlockSize * static_cast<std::size_t>(ring);
    // The span points into m_bytes and changes with it.
    return BytesOf(m_bytes).subspan(at, layout::kProjectBlockSize);
}

void EmulatorFlash::Erase()
{
    m_bytes.fill(char(0xFF));
    Store(0, kSize);
    Touch(Region::Project, 0, kProjectRegionSize);
    Touch(Region::Programs, 0, kProgramsRegionSize);
}

void EmulatorFlash::Touch(Region region, qsizetype offset, qsizetype count)
{
    if (count <= 0)
        return;
    const qsizetype block = region == Region::Project ? qsizetype(layout::kProjectBlockSize)
                                                      : qsizetype(layout::kProgramsBlockSize);
    // With a block size of 1000, offset 900 and count 200 cover bytes 900..1099: rings 0 and 1.
    for (qsizetype ring = offset / block; ring <= (offset + count - 1) / block; ++ring)
        ++m_ringGenerations.at(static_cast<std::size_t>(ring));
}

void EmulatorFlash::Store(qsizetype at, qsizetype count)
{
    // Without a file the flash lives only in memory.
    if (!m_file || count == 0)
        return;
    // The file mirrors the array byte for byte, so the array offset is also the file offset.
    m_file->seek(at);
    m_file->write(m_bytes.constData() + at, count);
    m_file->flush();
}
