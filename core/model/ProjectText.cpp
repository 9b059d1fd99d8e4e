/*
 * Turns project file bytes into the readable JSON text and provides the pieces that import builds
 * on. TextWriter walks each ring's field table and appends the text directly, with FieldValue
 * deciding how one field shows. In the sparse form each ring is compared with SparseReference,
 * derived from the bytes of a new project, and only differing nodes are written. StartingFile
 * gives the bytes an import or a sparse reference starts from, filling any ring the base lacks
 * from a new project. StaleCrc and ImportError render import messages.
 */
#include "model/ProjectText.h"

// lib
#include "model/Crc32.h"
#include "model/HexText.h"
#include "model/ProjectStore.h"
#include "model/TimeOfDay.h"

// Std
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

using fields::Kind;
using fields::Node;
using Shape = fields::Node::Shape;

namespace projecttext {
namespace {

// Little-endian: bytes 0x34, 0x12 with width 2 give 0x1234.
std::uint32_t ReadUnsigned(layout::ConstBytes bytes, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// The text of a description: its bytes up to the first zero byte, when everything after that
// byte is zero too and the code page gives them back exactly.
std::optional<std::string> PlainText(layout::ConstBytes bytes, const TextCodec& codec)
{
    std::size_t length = 0;
    // "AB" followed by zeros gives "AB"; "AB", a zero, then "C" gives nothing, since a nonzero
    // byte follows the first zero.
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    for (std::size_t i = length; i < bytes.size(); ++i)
        if (bytes[i] != 0)
            return std::nullopt;
    return codec.toUtf8(bytes.first(length));
}

} // namespace

std::vector<std::uint8_t> StartingFile(layout::ConstBytes base, std::size_t rings)
{
    // Starts zero-filled at the requested size; every byte is then overwritten from the base or
    // from a new project.
    std::vector<std::uint8_t> file(layout::kRingImageSize * rings);
    const auto baseRings = static_cast<std::size_t>(CompleteRings(base));
    // Takes at most `rings` complete base rings; base bytes beyond them are not copied.
    const auto fromBase = std::min(rings, baseRings) * layout::kRingImageSize;
    std::copy(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(fromBase), file.begin());
    if (rings <= baseRings)
        return file;
    auto fresh = std::make_unique<ProjectStore>();
    fresh->NewProject();
    for (std::size_t r = baseRings; r < rings; ++r) {
        // The slot for ring r of a fresh new project: ring 1 has the default outputs, later rings
        // do not.
        RingImage image = fresh->slot(static_cast<int>(r));
        // Stamped without the controller frame, as a saved file is.
        StampRingFrame(image, false);
        const auto ring = file.begin() + static_cast<std::ptrdiff_t>(layout::kRingImageSize * r);
        std::copy(image.project.begin(), image.project.end(), ring);
        std::copy(image.programs.begin(), image.programs.end(),
                  ring + static_cast<std::ptrdiff_t>(layout::kProjectBlockSize));
    }
    return file;
}

namespace {

// The ring a sparse export compares ring r with: what import starts from, its CRC-32 values
// those of the exported ring's blocks, so that a CRC import would compute is left out.
std::vector<std::uint8_t> SparseReference(layout::ConstBytes ring, int r)
{
    // Built once and reused for every sparse export; the new project file has one ring, so rings 2
    // to 4 come from a new project's slots.
    static const auto starting = StartingFile(NewProjectFileBytes(), layout::kMaxRings);
    const auto from = starting.begin() + static_cast<std::ptrdiff_t>(layout::kRingImageSize * r);
    std::vector<std::uint8_t> reference(from, from + layout::kRingImageSize);
    // Replaces the reference's stored CRC with the CRC of the exported ring's own preceding bytes.
    // A stored CRC that matches its block then compares equal and is left out, while a stale one
    // is written.
    const auto crc = [&](std::size_t block, std::size_t crcOffset) {
        layout::WriteU32(layout::Bytes(reference).subspan(block), crcOffset,
                         Crc32(ring.subspan(block, crcOffset)));
    };
    crc(0, layout::project::kCrc);
    crc(layout::kProjectBlockSize, layout::programs::kCrc);
    return reference;
}

// Whether a node's bytes differ from those of the reference; with no reference everything is
// written.
bool Differs(const Node& node, layout::ConstBytes bytes, const std::uint8_t* reference)
{
    // Compares the node's full extent, so a record differs if any byte in it does.
    return !reference || std::memcmp(bytes.data(), reference, fields::Extent(node)) != 0;
}

// Writes the document's text as it walks the rings, holding nothing but the text: keys in the
// table's order, one field a line, two spaces a level. With a reference (the sparse form) only
// the fields that differ from it are written, and arrays as objects keyed by element number.
class TextWriter {
public:
    TextWriter(const TextCodec& codec, std::string& out)
        : m_codec(codec),
          m_out(out)
    {
    }

    void Document(layout::ConstBytes file, Form form)
    {
        // The header keys come first in a fixed order, so the same file gives the same text.
        m_out += "{\n  \"format\": ";
        String(kFormat);
        m_out += ",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"rings\": [";
        const int rings = CompleteRings(file);
        for (int r = 0; r < rings; ++r) {
            m_out += r == 0 ? "\n    " : ",\n    ";
            const auto ring = file.subspan(layout::kRingImageSize * static_cast<std::size_t>(r),
                                           layout::kRingImageSize);
            if (form == Form::Full) {
                Ring(ring, nullptr, 2);
                continue;
            }
            const auto reference = SparseReference(ring, r);
            Ring(ring, reference.data(), 2);
        }
        // With no complete ring the array closes on the same line, as "rings": [].
        m_out += rings > 0 ? "\n  ]\n}\n" : "]\n}\n";
    }

    void Ring(layout::ConstBytes ring, const std::uint8_t* reference, int depth)
    {
        // A ring equal to its reference is written as an empty object.
        if (Differs(fields::RingTable(), ring, reference))
            Node(fields::RingTable(), ring, reference, depth);
        else
            m_out += "{}";
    }

private:
    // A node whose bytes differ from the reference: at least one field is written.
    void Node(const fields::Node& node, layout::ConstBytes bytes, const std::uint8_t* reference,
              int depth)
    {
        // Keeps the reference offset in step with the bytes offset; with no reference it stays
        // null, so everything is written.
        const auto at = [reference](std::size_t offset) {
            return reference ? reference + offset : nullptr;
        };
        switch (node.shape) {
        case Shape::Field:
            Value(FieldValue(node, bytes, m_codec));
            return;
        case Shape::Record: {
            bool first = true;
            m_out += '{';
            for (const auto& child : node.children) {
                const auto own = bytes.subspan(child.offset);
                if (!Differs(child, own, at(child.offset)))
                    continue;
                Separate(first, depth + 1);
                // A text field that is not plain text is written as hex under the key with
                // kTextBytesSuffix, so that the two cases can be told apart.
                if (child.shape == Shape::Field && child.kind == Kind::Text) {
                    const auto field = own.first(child.width);
                    auto text = PlainText(field, m_codec);
                    Key(text ? child.key : child.key + fields::kTextBytesSuffix);
                    String(text ? *text : ToHexText(field));
                    continue;
                }
                Key(child.key);
                Node(child, own, at(child.offset), depth + 1);
            }
            Close(depth, '}');
            return;
        }
        case Shape::Array: {
            bool first = true;
            // In the sparse form an array becomes an object keyed by element number from 0, since
            // skipped elements would shift the positions in a JSON array.
            m_out += reference ? '{' : '[';
            for (int i = 0; i < node.count; ++i) {
                const std::size_t offset = node.stride * static_cast<std::size_t>(i);
                const auto own = bytes.subspan(offset);
                if (!Differs(node.element.front(), own, at(offset)))
                    continue;
                Separate(first, depth + 1);
                if (reference)
                    Key(std::to_string(i));
                Node(node.element.front(), own, at(offset), depth + 1);
            }
            Close(depth, reference ? '}' : ']');
            return;
        }
        }
    }

    void Separate(bool& first, int depth)
    {
        m_out += first ? "\n" : ",\n";
        first = false;
        m_out.append(static_cast<std::size_t>(2 * depth), ' ');
    }

    void Close(int depth, char bracket)
    {
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(2 * depth), ' ');
        m_out += bracket;
    }

    void Key(std::string_view key)
    {
        String(key);
        m_out += ": ";
    }

    void Value(const Json& value)
    {
        if (value.is_string()) {
            String(value.get_ref<const std::string&>());
            return;
        }
        // 24 characters hold any 64-bit integer in decimal, sign included.
        char digits[24];
        const auto end =
            value.is_number_unsigned()
                ? std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>()).ptr
                : std::to_chars(digits, digits + sizeof digits, value.get<std::int64_t>()).ptr;
        m_out.append(digits, end);
    }

    // A JSON string of UTF-8 text: quotes, backslashes and control characters escaped. The
    // runs between them are appended whole: most strings have nothing to escape.
    void String(std::string_view text)
    {
        m_out += '"';
        std::size_t run = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // Bytes from 0x80 up pass through, so UTF-8 sequences are kept as they are.
            if (c != '"' && c != '\\' && c >= 0x20)
                continue;
            m_out.append(text.substr(run, i - run));
            run = i + 1;
            if (c >= 0x20) {
                m_out += '\\';
                m_out += static_cast<char>(c);
                continue;
            }
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            m_out += escaped;
        }
        m_out.append(text.substr(run));
        m_out += '"';
    }

    const TextCodec& m_codec;
    std::string& m_out;
};

} // namespace

Json FieldValue(const Node& field, layout::ConstBytes bytes, const TextCodec& codec)
{
    // Hex and text fields are not read as numbers, so their width may exceed four bytes.
    const std::uint32_t value =
        field.kind == Kind::Hex || field.kind == Kind::Text ? 0 : ReadUnsigned(bytes, field.width);
    switch (field.kind) {
    case Kind::Number:
        return value;
    case Kind::Signed:
        // Only the low byte counts: 0xFE shows as -2.
        return static_cast<std::int8_t>(value);
    case Kind::Named:
        if (value < field.names.size())
            return field.names[value];
        return value;
    case Kind::FromOne:
        // A stored 0 shows as 1.
        return value + 1;
    case Kind::TimeOfDay:
        if (value < layout::kSecondsPerDay)
            return TimeOfDayText(value);
        return value;
    case Kind::Hex:
        return ToHexText(bytes.first(field.width));
    case Kind::Text:
        if (auto text = PlainText(bytes.first(field.width), codec))
            return std::move(*text);
        return ToHexText(bytes.first(field.width));
    }
    return {};
}

Json ExportRing(layout::ConstBytes ring, const TextCodec& codec)
{
    std::string text;
    TextWriter(codec, text).Ring(ring, nullptr, 0);
    // Writes the full form of the ring at depth 0 and parses that text, so the JSON matches what
    // the document holds for that ring.
    return Json::parse(text);
}

std::string ExportText(layout::ConstBytes file, const TextCodec& codec, Form form)
{
    std::string text;
    TextWriter(codec, text).Document(file, form);
    return text;
}

Json ExportProject(layout::ConstBytes file, const TextCodec& codec, Form form)
{
    return Json::parse(ExportText(file, codec, form));
}

std::string ImportError::Text() const
{
    // With no path only the reason is given.
    return path.empty() ? reason : path + ": " + reason;
}

std::string StaleCrc::Text() const
{
    const auto hex = [](std::uint32_t value) {
        // Eleven characters hold "0x", eight hex digits and the terminating zero.
        char text[11];
        std::snprintf(text, sizeof text, "0x%08X", value);
        return std::string(text);
    };
    return "кольцо " + std::to_string(ring + 1) + ", "
           + (programsBlock ? "блок программ (/rings/" + std::to_string(ring) + "/programs_crc)"
                            : "блок проекта (/rings/" + std::to_string(ring) + "/project/crc)")
           + ": записано " + hex(stored) + ", по байтам блока " + hex(computed);
}

std::vector<std::uint8_t> NewProjectFileBytes()
{
    // What "configvirm-cli new" writes: a new project saved as "Сохранить проект" saves it.
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    // The store holds one ring, so the bytes are one stamped ring image with its spare direction
    // records blank.
    return ProjectBytesAsSaved(*store);
}

} // namespace projecttext
