#pragma once

// lib
#include "model/Structures.h"

// Std
#include <cstddef>
#include <string>
#include <vector>

// The ring image described field by field, once: every byte of both blocks belongs to exactly
// one field. The readable project text, its import and the comparison of two projects all walk
// this table, so a field is named, ranged and shown the same way everywhere.
namespace fields {

enum class Kind {
    Number, // unsigned little-endian integer of 1, 2 or 4 bytes
    Signed, // signed byte
    Named, // a byte shown by the name the windows give it; values without a name as numbers
    FromOne, // a stored index 0..255 that the user sees counted from 1
    TimeOfDay, // uint32 seconds after midnight, "ЧЧ:ММ:СС" below one day
    Hex, // bytes that nothing here interprets, carried as hex text
    Text, // Windows-1251 text ended by a zero byte unless it fills the field
};

struct Node {
    enum class Shape { Field, Record, Array };

    Shape shape = Shape::Field;
    std::string key; // the key in the project text; empty for the element of an array
    // In words, for people: a field's name, a record's place, or the word an array puts
    // before the number of an element ("направление" 3).
    std::string label;
    std::size_t offset = 0; // from the start of the enclosing record or array element

    // Field
    Kind kind = Kind::Number;
    std::size_t width = 1;
    std::vector<std::string> names; // Kind::Named: the name of each value from 0

    // Record
    std::vector<Node> children;

    // Array
    int count = 0;
    std::size_t stride = 0;
    std::vector<Node> element; // exactly one node: the layout of every element
};

// The whole ring image: offsets from the start of the image, the project block first, then the
// programs block at layout::kProjectBlockSize.
[[nodiscard]] const Node& RingTable();

// The bytes a node spans from its own start.
[[nodiscard]] std::size_t Extent(const Node& node);

// Keys of the frame fields that import computes when they are left out.
inline constexpr const char* kProjectKey = "project";
inline constexpr const char* kProjectCrcKey = "crc";
inline constexpr const char* kProgramsCrcKey = "programs_crc";
// A description that is not plain text (bytes the code page cannot show, or bytes after its
// end) is carried whole as hex text under this key instead.
inline constexpr const char* kTextBytesSuffix = "_bytes";

// A field reached by walking the table, with where it lives and how to name it.
struct FieldPlace {
    const Node* node = nullptr;
    std::size_t offset = 0; // from the start of the ring image
    std::string pointer; // JSON pointer below the ring, e.g. "/programs/4/phases/2/type"
    std::vector<std::string> places; // words of the enclosing records and array elements
};

// Calls visit(FieldPlace) for every field of the ring image, in offset order within records.
template <typename Visit>
void ForEachField(const Node& node, FieldPlace place, Visit&& visit);

} // namespace fields

// --- implementation of the walk ---------------------------------------------------------

template <typename Visit>
void fields::ForEachField(const Node& node, FieldPlace place, Visit&& visit)
{
    place.offset += node.offset;
    switch (node.shape) {
    case Node::Shape::Field:
        place.node = &node;
        visit(place);
        return;
    case Node::Shape::Record:
        for (const auto& child : node.children) {
            FieldPlace inner = place;
            inner.pointer += '/' + child.key;
            if (child.shape == Node::Shape::Record && !child.label.empty())
                inner.places.push_back(child.label);
            ForEachField(child, std::move(inner), visit);
        }
        return;
    case Node::Shape::Array:
        for (int i = 0; i < node.count; ++i) {
            FieldPlace inner = place;
            inner.offset += node.stride * static_cast<std::size_t>(i);
            inner.pointer += '/' + std::to_string(i);
            inner.places.push_back(node.label + ' ' + std::to_string(i + 1));
            ForEachField(node.element.front(), std::move(inner), visit);
        }
        return;
    }
}
