#include "model/ProjectText.h"

// lib
#include "model/Crc32.h"
#include "model/HexText.h"
#include "model/ProjectStore.h"
#include "model/TimeOfDay.h"

// Std
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

using fields::Kind;
using fields::Node;
using Shape = fields::Node::Shape;

namespace projecttext {
namespace {

// A key or value of the document quoted in an error, cut to kQuoteLength characters: the
// document may hold a key of any length.
constexpr std::size_t kQuoteLength = 80;

std::string Quote(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kQuoteLength)
            return std::string(text.substr(0, i)) + "…";
    }
    return std::string(text);
}

std::uint32_t ReadUnsigned(layout::ConstBytes bytes, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

void WriteUnsigned(layout::Bytes bytes, std::size_t width, std::uint32_t value)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t MaxOfWidth(std::size_t width)
{
    return width >= 4 ? std::numeric_limits<std::uint32_t>::max()
                      : (std::uint32_t{1} << (8 * width)) - 1;
}

// The text of a description: its bytes up to the first zero byte, when everything after that
// byte is zero too and the code page gives them back exactly.
std::optional<std::string> PlainText(layout::ConstBytes bytes, const TextCodec& codec)
{
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    for (std::size_t i = length; i < bytes.size(); ++i)
        if (bytes[i] != 0)
            return std::nullopt;
    return codec.toUtf8(bytes.first(length));
}

std::string RangeText(long long low, long long high)
{
    return "значение вне диапазона " + std::to_string(low) + ".." + std::to_string(high);
}

// Where a value lies in the document: a JSON pointer put together only for an error, since
// the walk passes every field of a document.
struct Place {
    const Place* parent = nullptr;
    std::string_view key; // empty for an element of a JSON array
    std::size_t index = 0;

    [[nodiscard]] std::string Pointer() const
    {
        return (parent ? parent->Pointer() : std::string()) + '/'
               + (key.empty() ? std::to_string(index) : std::string(key));
    }
};

class Importer {
public:
    explicit Importer(const TextCodec& codec)
        : m_codec(codec)
    {
    }

    // Writes value into bytes (the node's own bytes start at bytes[0]); false with error set.
    bool Node(const fields::Node& node, const Json& value, layout::Bytes bytes, const Place& path)
    {
        switch (node.shape) {
        case Shape::Field:
            return Field(node, value, bytes, path);
        case Shape::Record:
            return Record(node, value, bytes, path);
        case Shape::Array:
            return Array(node, value, bytes, path);
        }
        return false;
    }

    std::optional<ImportError> error;

private:
    bool Fail(const Place& path, std::string reason)
    {
        return Fail(path.Pointer(), std::move(reason));
    }

    bool Fail(std::string pointer, std::string reason)
    {
        error = ImportError{std::move(pointer), std::move(reason)};
        return false;
    }

    bool Record(const fields::Node& node, const Json& value, layout::Bytes bytes, const Place& path)
    {
        if (!value.is_object())
            return Fail(path, "ожидается объект");
        for (const auto& [key, item] : value.items()) {
            const Place itemPath{&path, key};
            const fields::Node* child = nullptr;
            bool asBytes = false;
            for (const auto& candidate : node.children) {
                if (candidate.key == key) {
                    child = &candidate;
                } else if (candidate.kind == Kind::Text && candidate.shape == Shape::Field
                           && candidate.key + fields::kTextBytesSuffix == key) {
                    child = &candidate;
                    asBytes = true;
                }
                if (child)
                    break;
            }
            if (!child)
                return Fail(path.Pointer() + '/' + Quote(key), "неизвестное поле");
            const auto own = bytes.subspan(child->offset);
            if (asBytes) {
                if (value.contains(child->key))
                    return Fail(itemPath,
                                "задано вместе с полем \"" + child->key + "\"; нужно одно из двух");
                if (!Hex(item, own.first(child->width), itemPath))
                    return false;
            } else if (!Node(*child, item, own, itemPath)) {
                return false;
            }
        }
        return true;
    }

    bool Array(const fields::Node& node, const Json& value, layout::Bytes bytes, const Place& path)
    {
        if (value.is_object())
            return NumberedElements(node, value, bytes, path);
        if (!value.is_array())
            return Fail(path, "ожидается массив или объект с номерами элементов");
        if (value.size() > static_cast<std::size_t>(node.count))
            return Fail(path, "больше " + std::to_string(node.count) + " элементов");
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!Node(node.element.front(), value[i], bytes.subspan(node.stride * i),
                      Place{&path, {}, i}))
                return false;
        return true;
    }

    // The elements of an array given by number: {"3": ..., "17": ...}.
    bool NumberedElements(const fields::Node& node, const Json& value, layout::Bytes bytes,
                          const Place& path)
    {
        for (const auto& [key, item] : value.items()) {
            const auto index = ElementNumber(key, node.count);
            if (!index)
                return Fail(path.Pointer() + '/' + Quote(key),
                            "ожидается номер элемента от 0 до " + std::to_string(node.count - 1));
            if (!Node(node.element.front(), item, bytes.subspan(node.stride * *index),
                      Place{&path, key}))
                return false;
        }
        return true;
    }

    // The element a key names: a decimal number below count, written without leading zeros so
    // that one element has one key.
    static std::optional<std::size_t> ElementNumber(const std::string& key, int count)
    {
        const bool digits = std::all_of(key.begin(), key.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        if (!digits || key.empty() || key.size() > 3 || (key.size() > 1 && key.front() == '0'))
            return std::nullopt;
        int number = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
        if (error != std::errc() || end != key.data() + key.size() || number >= count)
            return std::nullopt;
        return static_cast<std::size_t>(number);
    }

    // An integer of the JSON value within low..high.
    std::optional<long long> Integer(const Json& value, long long low, long long high,
                                     const Place& path)
    {
        if (!value.is_number_integer()) {
            Fail(path, "ожидается целое число");
            return std::nullopt;
        }
        // Unsigned JSON numbers may lie beyond the range of a signed one: compare them first.
        const bool tooLarge =
            value.is_number_unsigned()
            && value.get<unsigned long long>() > static_cast<unsigned long long>(high);
        const long long number = tooLarge ? high : value.get<long long>();
        if (tooLarge || number < low || number > high) {
            Fail(path, RangeText(low, high));
            return std::nullopt;
        }
        return number;
    }

    bool Hex(const Json& value, layout::Bytes bytes, const Place& path)
    {
        if (!value.is_string())
            return Fail(path, "ожидается строка шестнадцатеричных цифр");
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() != bytes.size() * 2)
            return Fail(path, "ожидается " + std::to_string(bytes.size() * 2)
                                  + " шестнадцатеричных цифр");
        const std::size_t decoded = FromHexText(text, bytes);
        if (decoded != bytes.size()) {
            const bool firstIsDigit =
                std::isxdigit(static_cast<unsigned char>(text[2 * decoded])) != 0;
            return Fail(path, "не шестнадцатеричная цифра в позиции "
                                  + std::to_string(2 * decoded + (firstIsDigit ? 2 : 1)));
        }
        return true;
    }

    bool Text(const fields::Node& node, const Json& value, layout::Bytes bytes, const Place& path)
    {
        if (!value.is_string())
            return Fail(path, "ожидается строка");
        const auto encoded = m_codec.fromUtf8(value.get_ref<const std::string&>());
        if (!encoded)
            return Fail(path, "символ, которого нет в кодировке Windows-1251");
        if (encoded->find('\0') != std::string::npos)
            return Fail(path, "нулевой символ в тексте");
        if (encoded->size() > node.width)
            return Fail(path, "текст длиннее " + std::to_string(node.width)
                                  + " байт в кодировке Windows-1251");
        std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(node.width), 0);
        std::copy(encoded->begin(), encoded->end(), bytes.begin());
        return true;
    }

    bool Field(const fields::Node& node, const Json& value, layout::Bytes bytes, const Place& path)
    {
        switch (node.kind) {
        case Kind::Number: {
            const auto number = Integer(value, 0, MaxOfWidth(node.width), path);
            if (!number)
                return false;
            WriteUnsigned(bytes, node.width, static_cast<std::uint32_t>(*number));
            return true;
        }
        case Kind::Signed: {
            const auto number = Integer(value, -128, 127, path);
            if (!number)
                return false;
            bytes[0] = static_cast<std::uint8_t>(*number);
            return true;
        }
        case Kind::Named: {
            if (value.is_string()) {
                const auto& name = value.get_ref<const std::string&>();
                for (std::size_t code = 0; code < node.names.size(); ++code)
                    if (node.names[code] == name) {
                        bytes[0] = static_cast<std::uint8_t>(code);
                        return true;
                    }
                std::string known;
                for (const auto& candidate : node.names)
                    known += (known.empty() ? "\"" : ", \"") + candidate + '"';
                return Fail(path, "неизвестное значение \"" + Quote(name) + "\"; допустимы " + known
                                      + " или число 0..255");
            }
            const auto number = Integer(value, 0, 255, path);
            if (!number)
                return false;
            bytes[0] = static_cast<std::uint8_t>(*number);
            return true;
        }
        case Kind::FromOne: {
            const auto number = Integer(value, 1, 256, path);
            if (!number)
                return false;
            bytes[0] = static_cast<std::uint8_t>(*number - 1);
            return true;
        }
        case Kind::TimeOfDay: {
            if (value.is_string()) {
                const auto seconds = ParseTimeOfDay(value.get_ref<const std::string&>());
                if (!seconds)
                    return Fail(path, "ожидается время ЧЧ:ММ:СС от 00:00:00 до 23:59:59");
                WriteUnsigned(bytes, node.width, *seconds);
                return true;
            }
            const auto number = Integer(value, 0, MaxOfWidth(node.width), path);
            if (!number)
                return false;
            WriteUnsigned(bytes, node.width, static_cast<std::uint32_t>(*number));
            return true;
        }
        case Kind::Hex:
            return Hex(value, bytes.first(node.width), path);
        case Kind::Text:
            return Text(node, value, bytes, path);
        }
        return false;
    }

    const TextCodec& m_codec;
};

// The bytes an import of `rings` rings starts from: each ring of the base, and a ring the base
// lacks as that ring of a new project.
std::vector<std::uint8_t> StartingFile(layout::ConstBytes base, std::size_t rings)
{
    std::vector<std::uint8_t> file(layout::kRingImageSize * rings);
    const auto baseRings = static_cast<std::size_t>(CompleteRings(base));
    const auto fromBase = std::min(rings, baseRings) * layout::kRingImageSize;
    std::copy(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(fromBase), file.begin());
    if (rings <= baseRings)
        return file;
    auto fresh = std::make_unique<ProjectStore>();
    fresh->NewProject();
    for (std::size_t r = baseRings; r < rings; ++r) {
        RingImage image = fresh->slot(static_cast<int>(r));
        StampRingFrame(image, false);
        const auto ring = file.begin() + static_cast<std::ptrdiff_t>(layout::kRingImageSize * r);
        std::copy(image.project.begin(), image.project.end(), ring);
        std::copy(image.programs.begin(), image.programs.end(),
                  ring + static_cast<std::ptrdiff_t>(layout::kProjectBlockSize));
    }
    return file;
}

// The ring a sparse export compares ring r with: what import starts from, its CRC-32 values
// those of the exported ring's blocks, so that a CRC import would compute is left out.
std::vector<std::uint8_t> SparseReference(layout::ConstBytes ring, int r)
{
    static const auto starting = StartingFile(NewProjectFileBytes(), layout::kMaxRings);
    const auto from = starting.begin() + static_cast<std::ptrdiff_t>(layout::kRingImageSize * r);
    std::vector<std::uint8_t> reference(from, from + layout::kRingImageSize);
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
        m_out += rings > 0 ? "\n  ]\n}\n" : "]\n}\n";
    }

    void Ring(layout::ConstBytes ring, const std::uint8_t* reference, int depth)
    {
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
        char digits[24];
        const auto end =
            value.is_number_unsigned()
                ? std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>()).ptr
                : std::to_chars(digits, digits + sizeof digits, value.get<std::int64_t>()).ptr;
        m_out.append(digits, end);
    }

    // A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
    void String(std::string_view text)
    {
        m_out += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                m_out += escaped;
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }

    const TextCodec& m_codec;
    std::string& m_out;
};

// Computes the block's CRC-32 into its place, unless the document gave one; a given one that
// does not match the bytes is kept and listed as `stale` with both values.
void SealBlock(layout::Bytes block, std::size_t crcOffset, bool given, StaleCrc stale,
               std::vector<StaleCrc>& staleCrcs)
{
    if (!given) {
        StampBlockCrc(block, crcOffset);
        return;
    }
    stale.stored = layout::ReadU32(block, crcOffset);
    stale.computed = BlockCrc(block, crcOffset);
    if (stale.stored != stale.computed)
        staleCrcs.push_back(stale);
}

} // namespace

Json FieldValue(const Node& field, layout::ConstBytes bytes, const TextCodec& codec)
{
    const std::uint32_t value =
        field.kind == Kind::Hex || field.kind == Kind::Text ? 0 : ReadUnsigned(bytes, field.width);
    switch (field.kind) {
    case Kind::Number:
        return value;
    case Kind::Signed:
        return static_cast<std::int8_t>(value);
    case Kind::Named:
        if (value < field.names.size())
            return field.names[value];
        return value;
    case Kind::FromOne:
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
    return path.empty() ? reason : path + ": " + reason;
}

std::string StaleCrc::Text() const
{
    const auto hex = [](std::uint32_t value) {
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
    return ProjectBytesAsSaved(*store);
}

ImportResult ImportProject(const Json& document, layout::ConstBytes base, const TextCodec& codec)
{
    const auto fail = [](std::string path, std::string reason) {
        return ImportResult{{}, ImportError{std::move(path), std::move(reason)}};
    };
    if (!document.is_object())
        return fail("", "ожидается объект JSON");
    for (const auto& [key, value] : document.items())
        if (key != "format" && key != "version" && key != "rings")
            return fail('/' + Quote(key), "неизвестное поле");
    if (!document.contains("format") || document["format"] != kFormat)
        return fail("/format", std::string("ожидается \"") + kFormat + '"');
    if (!document.contains("version") || document["version"] != kVersion)
        return fail("/version", "поддерживается только версия " + std::to_string(kVersion));
    if (!document.contains("rings") || !document["rings"].is_array())
        return fail("/rings", "ожидается массив колец");
    const auto& rings = document["rings"];
    if (rings.empty() || rings.size() > static_cast<std::size_t>(layout::kMaxRings))
        return fail("/rings", "ожидается от 1 до " + std::to_string(layout::kMaxRings) + " колец");

    std::vector<std::uint8_t> file = StartingFile(base, rings.size());
    Importer importer(codec);
    std::vector<StaleCrc> staleCrcs;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto ring =
            layout::Bytes(file).subspan(layout::kRingImageSize * r, layout::kRingImageSize);
        const auto& value = rings[r];
        const Place ringsKey{nullptr, "rings"};
        if (!importer.Node(fields::RingTable(), value, ring, Place{&ringsKey, {}, r}))
            return {{}, importer.error};

        const bool projectCrcGiven = value.contains(fields::kProjectKey)
                                     && value[fields::kProjectKey].contains(fields::kProjectCrcKey);
        SealBlock(ring.first(layout::kProjectBlockSize), layout::project::kCrc, projectCrcGiven,
                  StaleCrc{.ring = static_cast<int>(r), .programsBlock = false}, staleCrcs);
        SealBlock(ring.subspan(layout::kProjectBlockSize), layout::programs::kCrc,
                  value.contains(fields::kProgramsCrcKey),
                  StaleCrc{.ring = static_cast<int>(r), .programsBlock = true}, staleCrcs);
    }
    return {std::move(file), std::nullopt, std::move(staleCrcs)};
}

ImportResult ImportProjectText(std::string_view text, layout::ConstBytes base,
                               const TextCodec& codec)
{
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        // A syntax error, and a number beyond what a double holds (1e999) as well.
        return {{}, ImportError{"", std::string("не JSON: ") + error.what()}};
    }
    return ImportProject(document, base, codec);
}

} // namespace projecttext
