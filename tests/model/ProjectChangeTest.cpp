// An edit kept as the byte ranges it changed: both sides restored exactly, whatever ring is
// current when they are applied.

// lib
#include "model/ProjectChange.h"
#include "model/Programs.h"
#include "support/TestProjects.h"

// Std
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

struct EditCase {
    const char* name;
    std::function<void(ProjectStore&)> edit;
};

void SetBasicTime(ProjectStore& store, int phase, std::uint16_t seconds)
{
    // Writes into the selected program of the current working copy, not into a stored slot.
    WriteU16(PhaseRecord(store.selectedProgramBytes(), phase), phase::kBasicTime, seconds);
}

// Тосн of a phase as a captured state holds it.
std::uint16_t BasicTimeIn(const ProjectState& state, int ring, int program, int phase)
{
    // Rings lie back to back in kRingImageSize pieces, each a project block followed by programs.
    // For ring 2 and program 3 the offset is 2 × kRingImageSize + kProjectBlockSize + 3 ×
    // kProgramSize.
    const auto programBytes =
        ConstBytes(state.rings)
            .subspan(kRingImageSize * ring + kProjectBlockSize + programs::kProgramSize * program,
                     programs::kProgramSize);
    return ReadU16(PhaseRecord(programBytes, phase), phase::kBasicTime);
}

// The edits grow in extent: one phase field, an insertion that shifts records, a 40-byte run of
// the project block, every slot plus the ring count and the current ring, and whole rings.
const EditCase kEdits[] = {
    {"phase time of the current ring", [](ProjectStore& s) { SetBasicTime(s, 1, 25); }},
    {"phase inserted", [](ProjectStore& s) { InsertPhase(s.selectedProgramBytes(), 0); }},
    {"region of the project block",
     [](ProjectStore& s) {
         std::fill_n(s.current().project.begin() + project::kConflictFlags, 40, 1);
     }},
    {"every slot and the ring count, ring 1 made current",
     [](ProjectStore& s) {
         // Stores the working copy into its slot before the slots are edited directly.
         s.StoreCurrentRing();
         for (int r = 0; r < kMaxRings; ++r)
             s.slot(r).project[project::kRingCount] = 2;
         s.setRingCount(2);
         s.SelectRing(0, false);
     }},
    {"whole rings replaced, as a read-back does",
     [](ProjectStore& s) {
         for (int r = 0; r < 2; ++r) {
             s.slot(r).project.fill(static_cast<std::uint8_t>(0x40 + r));
             s.slot(r).programs.fill(static_cast<std::uint8_t>(0x50 + r));
         }
         s.setRingCount(2);
         s.SelectRing(0, false);
     }},
};

class ProjectChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeRings(*store, 4, 6);
        // Index 2 and program 3 are the selection that later tests expect an undo to return to.
        store->SelectRing(2, true);
        store->SelectProgram(3);
    }

    std::unique_ptr<ProjectStore> store = std::make_unique<ProjectStore>();
};

TEST_F(ProjectChangeTest, BothSidesAreRestoredExactly)
{
    for (const auto& [name, edit] : kEdits) {
        SCOPED_TRACE(name);
        // Rerun so that each edit starts from the fixture's rings and selection.
        SetUp();
        const auto before = CaptureProjectState(*store);
        edit(*store);
        const auto after = CaptureProjectState(*store);
        const auto change = ProjectChange::Between(before, after);

        change.Apply(*store, ProjectChange::Side::Before);
        EXPECT_TRUE(CaptureProjectState(*store) == before);
        // After restoring, the working copy must equal the stored slot of the ring that was
        // current when the state was captured.
        EXPECT_EQ(store->current(), store->slot(before.currentRing));
        change.Apply(*store, ProjectChange::Side::After);
        EXPECT_TRUE(CaptureProjectState(*store) == after);
    }
}

TEST_F(ProjectChangeTest, UndoAfterARingChangeReturnsToTheEditedRing)
{
    const auto before = CaptureProjectState(*store);
    SetBasicTime(*store, 0, 40);
    const auto change = ProjectChange::Between(before, CaptureProjectState(*store));
    const auto generation = store->generation();

    store->SelectRing(0, true); // outside the history: the user looks at ring 1
    SetBasicTime(*store, 0, 77); // ring 1's own edit, not part of this change
    // Taken after ring index 0's own edit. Apply must store exactly this into slot 0 when it
    // switches back to ring index 2.
    const auto ring1 = store->current();
    change.Apply(*store, ProjectChange::Side::Before);

    EXPECT_EQ(store->currentRing(), 2);
    EXPECT_EQ(store->selectedProgram(), 3);
    EXPECT_EQ(store->slot(0), ring1);
    EXPECT_EQ(store->current(), store->slot(2));
    EXPECT_EQ(ReadU16(PhaseRecord(store->selectedProgramBytes(), 0), phase::kBasicTime),
              BasicTimeIn(before, 2, 3, 0));
    // Working copies taken before must not be written back.
    EXPECT_GT(store->generation(), generation);
}

TEST_F(ProjectChangeTest, KeepsOnlyTheChangedBytes)
{
    const auto before = CaptureProjectState(*store);
    SetBasicTime(*store, 0, 300);
    store->current().project[project::kDescription + 5] ^= 0xFF;
    const auto change = ProjectChange::Between(before, CaptureProjectState(*store));
    // One phase time and one description byte changed, so the change must keep far less than whole
    // rings.
    EXPECT_LT(change.memoryBytes(), 256u);
}

TEST_F(ProjectChangeTest, AnEditThatChangesNoByteKeepsNoBytes)
{
    const auto before = CaptureProjectState(*store);
    SetBasicTime(*store, 0, 99);
    // Writing back the captured value undoes the first edit, leaving every byte equal to the
    // start.
    SetBasicTime(*store, 0, BasicTimeIn(before, 2, 3, 0));
    store->SelectRing(1, true); // a selection alone is no edit of the project
    const auto change = ProjectChange::Between(before, CaptureProjectState(*store));
    // Compared with a change between identical states, not with zero, since an empty change may
    // still cost some fixed memory.
    EXPECT_EQ(change.memoryBytes(), ProjectChange::Between(before, before).memoryBytes());
}

} // namespace
