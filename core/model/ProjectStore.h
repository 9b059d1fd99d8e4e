#pragma once

// lib
#include "model/Structures.h"

// Std
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a project file held, as read, before any clean-up.
struct StoredRingReport {
    int directions = 0;
    int extensionBlocks = 0;
    bool markerOk = false;
    bool projectCrcOk = false;
    bool programsCrcOk = false;
    std::array<int, layout::kMaxPrograms> phaseCounts{};
};

// The project of the running configurator: the four stored rings, the current ring image on
// which every editor works, the selected program, the modified flag and the file name.
class ProjectStore {
public:
    ProjectStore();

public: // data access
    [[nodiscard]] RingImage& current() { return m_current; }
    [[nodiscard]] const RingImage& current() const { return m_current; }
    [[nodiscard]] RingImage& slot(int ring) { return m_slots.at(ring); }
    [[nodiscard]] const RingImage& slot(int ring) const { return m_slots.at(ring); }
    // The image of a ring as the editors see it: the current image for the current ring, the
    // stored slot for the others.
    [[nodiscard]] const RingImage& imageOfRing(int ring) const;
    // The project block of that image.
    [[nodiscard]] const ProjectBlock& projectBlockOfRing(int ring) const;

    [[nodiscard]] int ringCount() const { return m_ringCount; }
    void setRingCount(int count);
    [[nodiscard]] int currentRing() const { return m_currentRing; }
    [[nodiscard]] int selectedProgram() const { return m_selectedProgram; }
    // Selects a program without refreshing its copy in the project block: for restoring a
    // state whose copy is restored with the rest of the ring image.
    void setSelectedProgram(int program);
    [[nodiscard]] bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    [[nodiscard]] const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // Counts up whenever the current ring image is replaced as a whole (ring change, new
    // project, file opened, project read from the controller). A working copy taken under one
    // generation must not be written back under another.
    [[nodiscard]] std::uint64_t generation() const { return m_generation; }

    // The selected program of the current programs block.
    [[nodiscard]] layout::Bytes selectedProgramBytes();
    [[nodiscard]] layout::ConstBytes selectedProgramBytes() const;

public: // operations
    void StoreCurrentRing();
    void SelectRing(int index, bool storeFirst);
    void SelectProgram(int program);
    void NewProject();
    void NormaliseStoredRings();
    // Makes the direction records from the current ring's number of directions up to 31 blank.
    void BlankSpareDirections();

public: // project file image
    // The bytes of a project file with rings 1..ring count, each stamped with its frame (the
    // frame a load into the controller gives when forController).
    [[nodiscard]] std::vector<std::uint8_t> ProjectFileBytes(bool forController = false) const;
    // Reads up to four complete ring images into the slots, cleans them up and makes ring 1
    // current. Returns the number of rings read; with none, nothing changes.
    int ReadProjectFileBytes(layout::ConstBytes bytes);

private:
    std::vector<RingImage> m_slots;
    RingImage m_current;
    int m_ringCount = 1;
    int m_currentRing = 0;
    int m_selectedProgram = 0;
    bool m_modified = false;
    std::string m_fileName;
    std::uint64_t m_generation = 0;
};

// The store as a save leaves it, prepared on a copy so that a failed write leaves the store as
// it was: the current ring as edited, its spare direction records blank.
[[nodiscard]] std::unique_ptr<ProjectStore> StagedForSaving(const ProjectStore& store);

// The bytes "Сохранить проект" would write now (with forController, the bytes a load into the
// controller would send: each ring in the controller's frame): rings 1..ring count with the
// current ring as edited and its spare direction records blank. The store is not touched.
[[nodiscard]] std::vector<std::uint8_t> ProjectBytesAsSaved(const ProjectStore& store,
                                                            bool forController = false);

// Stamps the frame of a ring image: length and marker, then both CRC-32 values. With
// forController the programs block length is stamped too, before its CRC.
void StampRingFrame(RingImage& ring, bool forController);

// Whether the CRC-32 stored at the end of a block matches the bytes before it.
[[nodiscard]] bool ProjectCrcMatches(layout::ConstBytes projectBlock);
[[nodiscard]] bool ProgramsCrcMatches(layout::ConstBytes programsBlock);

// Describes the complete ring images of a project file as they are, without clean-up.
[[nodiscard]] std::vector<StoredRingReport> InspectProjectFile(layout::ConstBytes bytes);
// The number of complete ring images in the bytes of a project file (at most four).
[[nodiscard]] int CompleteRings(layout::ConstBytes file);
