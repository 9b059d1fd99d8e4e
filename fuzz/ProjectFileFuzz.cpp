// A project file of any content: opened with its clean-up, saved again, and every program's
// takts and diagram layout computed from it.

// lib
#include "editor/DiagramLayout.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Std
#include <cmath>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <vector>

namespace {

// The file of a new project with two rings, on which a short input is laid: the fuzzer's bytes
// reach the clean-up, the takts and the layout without having to build a whole ring first.
const std::vector<std::uint8_t>& NewProjectFile()
{
    static const std::vector<std::uint8_t> file = [] {
        auto store = std::make_unique<ProjectStore>();
        store->NewProject();
        store->setRingCount(2);
        return store->ProjectFileBytes();
    }();
    return file;
}

// The takts and the layout of the first program of every ring, and of every other program that
// the input reached (the rest are the new project's, already covered).
void ExerciseRings(ProjectStore& store, float scale, std::size_t inputSize)
{
    (void)store.ProjectFileBytes();
    for (int ring = 0; ring < store.ringCount(); ++ring) {
        store.SelectRing(ring, true);
        for (int program = 0; program < layout::kMaxPrograms; ++program) {
            const std::size_t start = ring * layout::kRingImageSize + layout::kProjectBlockSize
                                      + program * layout::programs::kProgramSize;
            if (program > 0 && start >= inputSize)
                break;
            store.SelectProgram(program);
            const auto bytes = store.selectedProgramBytes();
            const auto& block = store.current().project;
            for (int phase = 0; phase < PhaseCount(bytes); ++phase)
                (void)ComputeTransition(block, bytes, phase, NextPhase(bytes, phase));
            (void)CycleLength(block, bytes);
            DiagramState state;
            state.scale = scale;
            state.currentPhase = program; // any phase, also one beyond the program
            const auto diagram = DiagramLayout::Build(block, bytes, state);
            (void)diagram.HitTest(diagram.width() / 2, diagram.height() / 2);
        }
    }
    store.BlankSpareDirections();
    store.StoreCurrentRing();
    (void)store.ProjectFileBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const layout::ConstBytes input(data, size);
    (void)InspectProjectFile(input);

    // The input as a file of its own: partial records, up to four rings and what follows.
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    if (store->ReadProjectFileBytes(input) > 0)
        ExerciseRings(*store, 1.0f, size);

    // The input laid over a two-ring file; its last byte chooses the zoom of the diagram, from
    // 1/65536 to 65536.
    std::vector<std::uint8_t> file = NewProjectFile();
    if (size > file.size())
        file.resize(size);
    std::copy(input.begin(), input.end(), file.begin());
    const float scale =
        size ? std::exp2((static_cast<float>(data[size - 1]) - 128.0f) / 8.0f) : 1.0f;
    store->NewProject();
    store->ReadProjectFileBytes(file);
    ExerciseRings(*store, scale, size);
    return 0;
}
