#pragma once

// lib
#include "model/FieldTable.h"

// Std
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The project as readable text: one JSON document with the named fields of every ring, and the
// way back from such a document to the bytes of a project file.

using Json = nlohmann::ordered_json;

// The code page of the project description. The conversion lives where the platform offers
// it; the text form only asks it.
struct TextCodec {
    // The text of the bytes, when it converts back to exactly these bytes; nothing otherwise.
    std::function<std::optional<std::string>(layout::ConstBytes)> toUtf8;
    // The bytes of a UTF-8 text; nothing when a character has no byte in the code page.
    std::function<std::optional<std::string>(std::string_view)> fromUtf8;
};

namespace projecttext {

inline constexpr const char* kFormat = "configvirm-project";
inline constexpr int kVersion = 1;

// Which fields an export writes. Import takes either form without being told.
enum class Form {
    // Only the fields whose bytes differ from the ring that import starts from when no base is
    // given (NewProjectFileBytes(), ring for ring; a ring it lacks as that ring of a new
    // project), and a stored CRC-32 only when it does not match its block. Arrays are objects
    // keyed by the decimal number of each element that differs, counted from 0.
    Sparse,
    // Every field; arrays as JSON arrays of all their elements.
    Full,
};

// The text of the document of the complete ring images of a project file; bytes after them are
// ignored. Keys in the order of the field table, one field a line, indented by two spaces, no
// trailing spaces, numbers as decimal integers, ending with a line feed: the same file gives the
// same bytes.
[[nodiscard]] std::string ExportText(layout::ConstBytes file, const TextCodec& codec, Form form);
// The same document as JSON.
[[nodiscard]] Json ExportProject(layout::ConstBytes file, const TextCodec& codec, Form form);
// One ring image (117416 bytes) in the full form, as the element of "rings".
[[nodiscard]] Json ExportRing(layout::ConstBytes ring, const TextCodec& codec);
// One field as the text shows it. A description that is not plain text shows as hex text.
[[nodiscard]] Json FieldValue(const fields::Node& field, layout::ConstBytes bytes,
                              const TextCodec& codec);

struct ImportError {
    std::string path; // JSON pointer of the offending value; empty for the document itself
    std::string reason;
    [[nodiscard]] std::string Text() const;
};

// A stored CRC-32 the document gives that does not match the bytes it covers: kept as given
// (an edited export can test how a controller treats a damaged block), but worth saying.
struct StaleCrc {
    int ring = 0; // 0-based
    bool programsBlock = false; // else the project block
    std::uint32_t stored = 0;
    std::uint32_t computed = 0;
    [[nodiscard]] std::string Text() const;
};

struct ImportResult {
    std::vector<std::uint8_t> file; // the bytes of the project file; empty on error
    std::optional<ImportError> error;
    std::vector<StaleCrc> staleCrcs = {}; // in ring order, the project block first
};

// The bytes of the project file that `configvirm-cli new` writes: the default base.
[[nodiscard]] std::vector<std::uint8_t> NewProjectFileBytes();

// The bytes an import of `rings` rings starts from: each ring of the base, and a ring the base
// lacks as that ring of a new project.
[[nodiscard]] std::vector<std::uint8_t> StartingFile(layout::ConstBytes base, std::size_t rings);

// Builds a project file from the document's text: every field present in the document is
// written over the ring of the base at the same position (a ring the base lacks starts as that
// ring of a new project); fields left out keep the base's value, except the two stored CRC-32
// values, which are computed when left out; a given one that does not match its block is kept
// and listed. A text that is no JSON is an error too.
[[nodiscard]] ImportResult ImportProjectText(std::string_view text, layout::ConstBytes base,
                                             const TextCodec& codec);

} // namespace projecttext
