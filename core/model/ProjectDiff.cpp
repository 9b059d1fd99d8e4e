/*
 * Compares two project files ring by ring and turns the result into text and JSON. CompareProjects
 * walks the field table of each ring that both files hold completely. Comparison descends only
 * into nodes whose bytes differ, so each Difference names one changed field by its pointer, its
 * place in words and both values as the readable text shows them. A ring that only one file holds
 * becomes one difference: that ring's full export against null. ValueText, DifferenceLine and
 * DifferencesDocument then render the list for a person or as a document.
 */
#include "model/ProjectDiff.h"

// lib
#include "model/ProjectStore.h"

// Std
#include <algorithm>
#include <cstring>

using fields::Node;
using Shape = fields::Node::Shape;

namespace {

// Puts ", " between items; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& places)
{
    std::string text;
    for (const auto& place : places)
        text += (text.empty() ? "" : ", ") + place;
    return text;
}

class Comparison {
public:
    Comparison(const TextCodec& codec, std::vector<Difference>& out)
        : m_codec(codec),
          m_out(out)
    {
    }

    // `places` is a stack shared across the recursion: every push is paired with a pop, so the
    // caller's list is the same on return.
    void Walk(const Node& node, layout::ConstBytes a, layout::ConstBytes b,
              const std::string& pointer, std::vector<std::string>& places)
    {
        const std::size_t extent = fields::Extent(node);
        // Comparing a node's whole extent first prunes subtrees whose bytes are equal, so only
        // changed fields are reached.
        if (std::memcmp(a.data(), b.data(), extent) == 0)
            return;
        switch (node.shape) {
        case Shape::Field:
            m_out.push_back({pointer, Joined(places), node.label,
                             projecttext::FieldValue(node, a, m_codec),
                             projecttext::FieldValue(node, b, m_codec)});
            return;
        case Shape::Record:
            for (const auto& child : node.children) {
                // Only records with a label add a place; fields and unlabelled records add to the
                // pointer alone.
                const bool named = child.shape == Shape::Record && !child.label.empty();
                if (named)
                    places.push_back(child.label);
                Walk(child, a.subspan(child.offset), b.subspan(child.offset),
                     pointer + '/' + child.key, places);
                if (named)
                    places.pop_back();
            }
            return;
        case Shape::Array:
            for (int i = 0; i < node.count; ++i) {
                const std::size_t offset = node.stride * static_cast<std::size_t>(i);
                // Places count elements from 1 and pointers count from 0: element i = 4 gives "/4"
                // in the pointer and the label followed by " 5" in the place.
                places.push_back(node.label + ' ' + std::to_string(i + 1));
                Walk(node.element.front(), a.subspan(offset), b.subspan(offset),
                     pointer + '/' + std::to_string(i), places);
                places.pop_back();
            }
            return;
        }
    }

private:
    const TextCodec& m_codec;
    std::vector<Difference>& m_out;
};

layout::ConstBytes Ring(layout::ConstBytes file, int ring)
{
    return file.subspan(layout::kRingImageSize * static_cast<std::size_t>(ring),
                        layout::kRingImageSize);
}

} // namespace

std::vector<Difference> CompareProjects(layout::ConstBytes a, layout::ConstBytes b,
                                        const TextCodec& codec)
{
    std::vector<Difference> differences;
    Comparison comparison(codec, differences);
    const int ringsA = CompleteRings(a);
    const int ringsB = CompleteRings(b);
    // Runs to the larger ring count, so rings that only one file holds are reported too.
    for (int r = 0; r < std::max(ringsA, ringsB); ++r) {
        const std::string pointer = "/rings/" + std::to_string(r);
        std::vector<std::string> places{"кольцо " + std::to_string(r + 1)};
        if (r < ringsA && r < ringsB) {
            comparison.Walk(fields::RingTable(), Ring(a, r), Ring(b, r), pointer, places);
            continue;
        }
        // The side holding the ring gives its full export; the other side gives a null Json.
        const auto side = [&](layout::ConstBytes file, int rings) {
            return r < rings ? projecttext::ExportRing(Ring(file, r), codec) : Json();
        };
        differences.push_back(
            {pointer, places.front(), "кольцо", side(a, ringsA), side(b, ringsB)});
    }
    return differences;
}

std::string ValueText(const Json& value)
{
    if (value.is_null())
        return "нет";
    if (value.is_object())
        return "есть";
    if (value.is_string())
        return value.get<std::string>();
    // Numbers come out in decimal through dump.
    return value.dump();
}

std::string DifferenceLine(const Difference& difference)
{
    return difference.place + ", " + difference.field + ": " + ValueText(difference.a) + " -> "
           + ValueText(difference.b);
}

Json DifferencesDocument(const std::vector<Difference>& differences)
{
    // The place and field name are left out; only the pointer and both values go into the
    // document.
    Json list = Json::array();
    for (const auto& difference : differences) {
        Json item = Json::object();
        item["path"] = difference.pointer;
        item["a"] = difference.a;
        item["b"] = difference.b;
        list.push_back(std::move(item));
    }
    Json document = Json::object();
    document["differences"] = std::move(list);
    return document;
}
