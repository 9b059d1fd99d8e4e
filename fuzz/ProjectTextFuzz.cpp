// A project text of any content, imported over a new project's file. A text the importer takes
// must come back from export, in both forms, and a second import as exactly the same file: the
// two directions of the text form agree on every byte.

// lib
#include "model/ProjectTextFile.h"

// Std
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> base = projecttext::NewProjectFileBytes();
    static const TextCodec codec = Cp1251TextCodec();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto imported = projecttext::ImportProjectText(text, base, codec);
    if (imported.error)
        return 0;
    for (const auto form : {projecttext::Form::Sparse, projecttext::Form::Full}) {
        const std::string exported = projecttext::ExportProject(imported.file, codec, form).dump();
        const auto again = projecttext::ImportProjectText(exported, base, codec);
        if (again.error || again.file != imported.file)
            std::abort();
    }
    return 0;
}
