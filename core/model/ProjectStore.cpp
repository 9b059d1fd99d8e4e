/*
 * Holds the project being edited as four stored ring slots plus one working image of the current
 * ring, and converts between that state and project file bytes. Editors change m_current, while
 * SelectRing and StoreCurrentRing move images between it and the slots; the generation counts each
 * wholesale replacement. ProjectFileBytes reads only the slots, so the current ring's edits reach
 * a file only after StoreCurrentRing, which StagedForSaving does on a copy. Reading a file copies
 * complete ring images into the slots, normalises them and makes ring 1 current. Stamping writes
 * lengths, the marker and CRC-32 values into each ring's blocks.
 */
#include "model/ProjectStore.h"

// lib
#include "model/Crc32.h"
#include "model/Programs.h"

// Std
#include <stdexcept>

using namespace layout;

namespace {

void CopyRingImageFrom(RingImage& ring, ConstBytes bytes)
{
    // The image bytes hold the project block first and the programs block right after it.
    std::copy_n(bytes.begin(), kProjectBlockSize, ring.project.begin());
    std::copy_n(bytes.begin() + kProjectBlockSize, kProgramsBlockSize, ring.programs.begin());
}

void WriteNewProjectDefaults(RingImage& ring)
{
    // Zeroing first means every field not set below starts at 0.
    ring.project.fill(0);
    ring.programs.fill(0);
    auto& block = ring.project;
    block[project::kDirectionCount] = 2;
    block[project::kByte684] = 2;
    TemplateState(block, 0, 0) = 1; // template 1, direction 1 open
    TemplateState(block, 1, 1) = 1; // template 2, direction 2 open
    for (int d = 0; d < kMaxDirections; ++d)
        WriteBlankDirectionRecord(DirectionRecord(block, d));
    for (int k = 0; k < kMaxTramSignals; ++k)
        TramLowerSignalRecord(block, k)[tramlow::kOutput2Colour] = kColourGreen;
    // Sets the first byte of each day plan to 1.
    for (int d = 0; d < project::kDayPlanCount; ++d)
        block[project::kDayPlans + project::kDayPlanSize * d] = 1;
    block[project::kMinRed] = 2;
    block[project::kYellow] = 3;
    block[project::kRedYellow] = 2;
    block[project::kGreenFlashing] = 3;
    block[project::kMinGreen] = 5;
    WriteU16(block, project::kMaxPhase, 3600);
    block[project::kRestartInterval] = 5;
    block[project::kRestartAttempts] = 5;
    block[project::kFailureClearing] = 5;
    block[project::kTramGreenTakt] = 0;
    block[project::kAllRedDuration] = 1;
    block[project::kMinPhaseVpu] = 0;
    block[project::kJournalPowerOn] = 1;
    block[project::kGpsOffset] = 3;
    block[project::kJournalAccidents] = 1;

    // In every program two phases are used; all phases get minimum time 3, and the first two get
    // basic time 10 and templates 0 and 1.
    for (int p = 0; p < kMaxPrograms; ++p) {
        auto program = ProgramBytes(ring.programs, p);
        program[program::kPhaseCount] = 2;
        for (int k = 0; k < kMaxPhases; ++k)
            WriteU16(PhaseRecord(program, k), phase::kMinTime, 3);
        for (int k = 0; k < 2; ++k) {
            auto record = PhaseRecord(program, k);
            WriteU16(record, phase::kBasicTime, 10);
            record[phase::kTemplate] = static_cast<std::uint8_t>(k);
        }
    }
}

// Ring 1's default outputs: direction d+1 on group d+1, colours K, Ж, З.
void WriteDefaultOutputs(ProjectBlock& block)
{
    using namespace layout::direction;
    for (int d = 0; d < 2; ++d) {
        auto record = DirectionRecord(block, d);
        const auto group = static_cast<std::uint8_t>(d + 1);
        record[kRed1 + kGroup] = group;
        record[kRed1 + kColour] = kColourRed;
        record[kYellow1 + kGroup] = group;
        record[kYellow1 + kColour] = kColourYellow;
        record[kGreen1 + kGroup] = group;
        record[kGreen1 + kColour] = kColourGreen;
    }
}

} // namespace

// One slot per possible ring, each default-constructed.
ProjectStore::ProjectStore()
    : m_slots(kMaxRings)
{
}

const RingImage& ProjectStore::imageOfRing(int ring) const
{
    // For the current ring the working image is returned, since its slot may lag behind the edits.
    return ring == m_currentRing ? m_current : slot(ring);
}

const ProjectBlock& ProjectStore::projectBlockOfRing(int ring) const
{
    return imageOfRing(ring).project;
}

void ProjectStore::setRingCount(int count)
{
    // Clamps instead of rejecting: 0 gives 1, and any count above kMaxRings gives kMaxRings.
    m_ringCount = std::clamp(count, 1, kMaxRings);
}

Bytes ProjectStore::selectedProgramBytes()
{
    return ProgramBytes(m_current.programs, m_selectedProgram);
}

ConstBytes ProjectStore::selectedProgramBytes() const
{
    return ProgramBytes(m_current.programs, m_selectedProgram);
}

void ProjectStore::StoreCurrentRing()
{
    // Overwrites the slot with the working image; without this, copies taken from the slot miss
    // the edits.
    m_slots[m_currentRing] = m_current;
}

void ProjectStore::SelectRing(int index, bool storeFirst)
{
    if (index < 0 || index >= kMaxRings)
        throw std::out_of_range("ring index out of range");
    // With storeFirst false the working image is dropped, as when the slots were just filled from
    // a file.
    if (storeFirst)
        StoreCurrentRing();
    m_currentRing = index;
    m_current = m_slots[index];
    // Lets holders of a working copy see that the image they copied from was replaced.
    ++m_generation;
}

void ProjectStore::setSelectedProgram(int program)
{
    if (program < 0 || program >= kMaxPrograms)
        throw std::out_of_range("program index out of range");
    m_selectedProgram = program;
}

void ProjectStore::SelectProgram(int program)
{
    setSelectedProgram(program);
    const auto source = ProgramBytes(m_current.programs, program);
    // Copies the chosen program from the programs block into the project block at
    // kSelectedProgram; setSelectedProgram alone does not do this.
    std::copy(source.begin(), source.end(), m_current.project.begin() + project::kSelectedProgram);
}

void ProjectStore::NewProject()
{
    m_currentRing = 0;
    m_ringCount = 1;
    // The defaults are written into the working image and copied to every slot, and only then are
    // ring 1's outputs added, so slots 2 to 4 hold the defaults without the default outputs.
    WriteNewProjectDefaults(m_current);
    for (auto& ring : m_slots)
        ring = m_current;
    WriteDefaultOutputs(m_current.project);
    m_slots[0].project = m_current.project;
    m_selectedProgram = 0;
    // Stores the working image into slot 0 again and bumps the generation, as any ring change
    // does.
    SelectRing(0, true);
    SelectProgram(0);
}

void ProjectStore::NormaliseStoredRings()
{
    using namespace layout::direction;
    for (auto& ring : m_slots) {
        auto& block = ring.project;
        for (int d = 0; d < kMaxDirections; ++d) {
            auto record = DirectionRecord(block, d);
            // Sets the colour of the second red, yellow and green output of every direction record
            // to green.
            record[kRed2 + kColour] = kColourGreen;
            record[kYellow2 + kColour] = kColourGreen;
            record[kGreen2 + kColour] = kColourGreen;
        }
        for (int k = 0; k < kMaxTramSignals; ++k)
            TramLowerSignalRecord(block, k)[tramlow::kOutput2Colour] = kColourGreen;
        // Without the layout marker, the four bytes from kRingCount on are zeroed.
        if (!HasLayoutMarker(block))
            std::fill_n(block.begin() + project::kRingCount, 4, std::uint8_t{0});
    }
}

void ProjectStore::BlankSpareDirections()
{
    // Starts at the usable count derived from the stored direction count, so the records in use
    // stay untouched.
    for (int d = UsableDirectionCount(m_current.project[project::kDirectionCount]);
         d < kMaxDirections; ++d)
        WriteBlankDirectionRecord(DirectionRecord(m_current.project, d));
}

std::unique_ptr<ProjectStore> StagedForSaving(const ProjectStore& store)
{
    // The copy takes all the changes, so the given store stays as it was if the caller's write
    // fails.
    auto staged = std::make_unique<ProjectStore>(store);
    staged->BlankSpareDirections();
    staged->StoreCurrentRing();
    return staged;
}

std::vector<std::uint8_t> ProjectBytesAsSaved(const ProjectStore& store, bool forController)
{
    return StagedForSaving(store)->ProjectFileBytes(forController);
}

void StampRingFrame(RingImage& ring, bool forController)
{
    // Length and marker are written before the CRC so that the CRC covers them.
    WriteU16(ring.project, project::kBlockLength, project::kBlockLengthValue);
    WriteU16(ring.project, project::kLayoutMarker, project::kLayoutMarkerValue);
    StampBlockCrc(ring.project, project::kCrc);
    if (forController)
        WriteU32(ring.programs, programs::kBlockLength, programs::kBlockLengthValue);
    StampBlockCrc(ring.programs, programs::kCrc);
}

bool ProjectCrcMatches(ConstBytes projectBlock)
{
    return BlockCrcMatches(projectBlock, project::kCrc);
}

bool ProgramsCrcMatches(ConstBytes programsBlock)
{
    return BlockCrcMatches(programsBlock, programs::kCrc);
}

std::vector<std::uint8_t> ProjectStore::ProjectFileBytes(bool forController) const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRingImageSize * m_ringCount);
    for (int i = 0; i < m_ringCount; ++i) {
        // Each slot is copied so that stamping leaves the store's slots as they are, as the const
        // method requires.
        RingImage ring = m_slots[i];
        StampRingFrame(ring, forController);
        bytes.insert(bytes.end(), ring.project.begin(), ring.project.end());
        bytes.insert(bytes.end(), ring.programs.begin(), ring.programs.end());
    }
    return bytes;
}

int ProjectStore::ReadProjectFileBytes(ConstBytes bytes)
{
    // Bytes after the last complete image are ignored; input with no complete image returns 0
    // before anything is touched.
    const int rings = CompleteRings(bytes);
    if (rings == 0)
        return 0;
    // Slots from the number read up to kMaxRings keep what they held.
    for (int i = 0; i < rings; ++i)
        CopyRingImageFrom(m_slots[i], bytes.subspan(kRingImageSize * i, kRingImageSize));
    NormaliseStoredRings();
    m_ringCount = rings;
    // storeFirst is false so that the old working image does not overwrite the slot just read.
    SelectRing(0, false);
    return rings;
}

int CompleteRings(ConstBytes file)
{
    // Counts whole images only, capped at kMaxRings: two and a half images' worth of bytes gives
    // 2.
    return static_cast<int>(std::min<std::size_t>(file.size() / kRingImageSize, kMaxRings));
}

std::vector<StoredRingReport> InspectProjectFile(ConstBytes bytes)
{
    std::vector<StoredRingReport> reports;
    const int rings = CompleteRings(bytes);
    for (int i = 0; i < rings; ++i) {
        const auto projectBlock = bytes.subspan(kRingImageSize * i, kProjectBlockSize);
        const auto programsBlock =
            bytes.subspan(kRingImageSize * i + kProjectBlockSize, kProgramsBlockSize);
        StoredRingReport report;
        // Values come straight from the file bytes, so a report shows what was stored before
        // NormaliseStoredRings or any default applies.
        report.directions = projectBlock[project::kDirectionCount];
        report.extensionBlocks = projectBlock[project::kExtensionBlocks];
        report.markerOk = HasLayoutMarker(projectBlock);
        report.projectCrcOk = ProjectCrcMatches(projectBlock);
        report.programsCrcOk = ProgramsCrcMatches(programsBlock);
        for (int p = 0; p < kMaxPrograms; ++p)
            report.phaseCounts[p] =
                programsBlock[programs::kProgramSize * p + program::kPhaseCount];
        reports.push_back(report);
    }
    return reports;
}
