// The way back from the project text to the bytes of a project file. The text is read as the
// parser walks it and every field is written into the file as it arrives: no tree of the
// document is built, which for the largest projects cost far more than the rest of the import.

#include "model/ProjectText.h"

// lib
#include "model/Crc32.h"
#include "model/HexText.h"
#include "model/ProjectStore.h"
#include "model/TimeOfDay.h"

// Std
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <utility>

using fields::Kind;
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

void WriteUnsigned(std::uint8_t* bytes, std::size_t width, std::uint32_t value)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t MaxOfWidth(std::size_t width)
{
    return width >= 4 ? std::numeric_limits<std::uint32_t>::max()
                      : (std::uint32_t{1} << (8 * width)) - 1;
}

std::string RangeText(long long low, long long high)
{
    return "значение вне диапазона " + std::to_string(low) + ".." + std::to_string(high);
}

// A value of the document as the parser hands it over.
struct Value {
    enum class Type { Other, Integer, Unsigned, Float, String };
    Type type = Type::Other; // Other: null, true, false, an object or an array
    std::int64_t integer = 0;
    std::uint64_t natural = 0;
    double real = 0;
    std::string_view text;
};

// Why a value does not fit its field; nothing when it fits.
using Reason = std::optional<std::string>;

// An integer of the value within low..high into number.
Reason Integer(const Value& value, long long low, long long high, long long& number)
{
    if (value.type != Value::Type::Integer && value.type != Value::Type::Unsigned)
        return "ожидается целое число";
    // Unsigned JSON numbers may lie beyond the range of a signed one: compare them first.
    if (value.type == Value::Type::Unsigned
        && value.natural > static_cast<unsigned long long>(high))
        return RangeText(low, high);
    number =
        value.type == Value::Type::Unsigned ? static_cast<long long>(value.natural) : value.integer;
    if (number < low || number > high)
        return RangeText(low, high);
    return std::nullopt;
}

// Writes the integer of the value, stored minus `bias`, as `width` little-endian bytes.
Reason StoreInteger(const Value& value, long long low, long long high, long long bias,
                    std::uint8_t* bytes, std::size_t width)
{
    long long number = 0;
    if (auto reason = Integer(value, low, high, number))
        return reason;
    WriteUnsigned(bytes, width, static_cast<std::uint32_t>(number - bias));
    return std::nullopt;
}

Reason Hex(const Value& value, std::uint8_t* bytes, std::size_t width)
{
    if (value.type != Value::Type::String)
        return "ожидается строка шестнадцатеричных цифр";
    const auto text = value.text;
    if (text.size() != width * 2)
        return "ожидается " + std::to_string(width * 2) + " шестнадцатеричных цифр";
    const std::size_t decoded = FromHexText(text, std::span<std::uint8_t>(bytes, width));
    if (decoded != width) {
        const bool firstIsDigit = std::isxdigit(static_cast<unsigned char>(text[2 * decoded])) != 0;
        return "не шестнадцатеричная цифра в позиции "
               + std::to_string(2 * decoded + (firstIsDigit ? 2 : 1));
    }
    return std::nullopt;
}

Reason Text(const fields::Node& node, const Value& value, std::uint8_t* bytes,
            const TextCodec& codec)
{
    if (value.type != Value::Type::String)
        return "ожидается строка";
    const auto encoded = codec.fromUtf8(value.text);
    if (!encoded)
        return "символ, которого нет в кодировке Windows-1251";
    if (encoded->find('\0') != std::string::npos)
        return "нулевой символ в тексте";
    if (encoded->size() > node.width)
        return "текст длиннее " + std::to_string(node.width) + " байт в кодировке Windows-1251";
    std::fill(bytes, bytes + node.width, 0);
    std::copy(encoded->begin(), encoded->end(), bytes);
    return std::nullopt;
}

Reason Named(const fields::Node& node, const Value& value, std::uint8_t* bytes)
{
    if (value.type != Value::Type::String)
        return StoreInteger(value, 0, 255, 0, bytes, 1);
    for (std::size_t code = 0; code < node.names.size(); ++code)
        if (node.names[code] == value.text) {
            bytes[0] = static_cast<std::uint8_t>(code);
            return std::nullopt;
        }
    std::string known;
    for (const auto& candidate : node.names)
        known += (known.empty() ? "\"" : ", \"") + candidate + '"';
    return "неизвестное значение \"" + Quote(value.text) + "\"; допустимы " + known
           + " или число 0..255";
}

// Writes the value into the field's bytes.
Reason Field(const fields::Node& node, const Value& value, std::uint8_t* bytes,
             const TextCodec& codec)
{
    switch (node.kind) {
    case Kind::Number:
        return StoreInteger(value, 0, MaxOfWidth(node.width), 0, bytes, node.width);
    case Kind::Signed:
        return StoreInteger(value, -128, 127, 0, bytes, 1);
    case Kind::Named:
        return Named(node, value, bytes);
    case Kind::FromOne:
        return StoreInteger(value, 1, 256, 1, bytes, 1);
    case Kind::TimeOfDay: {
        if (value.type != Value::Type::String)
            return StoreInteger(value, 0, MaxOfWidth(node.width), 0, bytes, node.width);
        const auto seconds = ParseTimeOfDay(std::string(value.text));
        if (!seconds)
            return "ожидается время ЧЧ:ММ:СС от 00:00:00 до 23:59:59";
        WriteUnsigned(bytes, node.width, *seconds);
        return std::nullopt;
    }
    case Kind::Hex:
        return Hex(value, bytes, node.width);
    case Kind::Text:
        return Text(node, value, bytes, codec);
    }
    return std::nullopt;
}

// The element a key names: a decimal number below count, written without leading zeros so
// that one element has one key.
std::optional<std::size_t> ElementNumber(std::string_view key, int count)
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

enum class FrameKind {
    Top, // the document's object
    Rings, // the array of rings
    Record, // a record of the field table
    Elements, // an array of the table given as a JSON array
    Numbered, // an array of the table given as an object keyed by element number
};

// One step of a JSON pointer: a key, or the number of an element.
struct Piece {
    std::string_view key; // empty for a number
    std::size_t index = 0;
    bool textBytes = false; // the key of a text field with fields::kTextBytesSuffix

    static Piece Key(std::string_view key, bool textBytes = false)
    {
        Piece piece;
        piece.key = key;
        piece.textBytes = textBytes;
        return piece;
    }
    static Piece Number(std::size_t index)
    {
        Piece piece;
        piece.index = index;
        return piece;
    }

    [[nodiscard]] std::string Text() const
    {
        if (key.empty())
            return std::to_string(index);
        return std::string(key) + (textBytes ? fields::kTextBytesSuffix : "");
    }
};

// Where the next value of a frame goes.
struct Target {
    enum class Kind { Skip, Node, TextBytes, Format, Version, Rings, Ring };

    Target() = default;
    explicit Target(Kind kind_, const fields::Node* node_ = nullptr, std::uint8_t* bytes_ = nullptr,
                    Piece piece_ = {})
        : kind(kind_),
          node(node_),
          bytes(bytes_),
          piece(piece_)
    {
    }

    Kind kind = Kind::Skip;
    const fields::Node* node = nullptr;
    std::uint8_t* bytes = nullptr;
    Piece piece;
};

struct Frame {
    FrameKind kind = FrameKind::Top;
    const fields::Node* node = nullptr;
    std::uint8_t* bytes = nullptr;
    Piece piece; // where the frame's own value lies in the frame around it
    Target next; // set by a key; counted on for arrays
    int position = 0; // of the value being read, among the values of this frame
    std::size_t elements = 0; // values of an array so far
    // Records and numbered arrays: the position of each key by its slot (a record's child
    // twice, for its text and its bytes; an element by number), -1 while not seen.
    std::vector<int> positionOf;
    int positions = 0;
    // The errors of the values read, by position; the first position counts. Errors are
    // rare, so a list.
    std::vector<std::pair<int, ImportError>> errors;
};

// Which stored CRC-32 values a ring of the document gives.
struct GivenCrcs {
    bool project = false;
    bool programs = false;
};

// Takes the parser's events (the SAX interface of nlohmann::json) and writes each field into
// the file as it arrives. The document is judged as a whole, as if it had been read first: a
// syntax error anywhere outranks everything, the frame of the document (format, version, the
// rings array) outranks the fields of the rings, and among the fields the first in the
// document counts. A key given twice counts once, at its first place, with its last value.
class StreamingImporter {
public:
    StreamingImporter(layout::ConstBytes base, const TextCodec& codec)
        : m_codec(codec),
          m_base(base),
          m_baseRings(std::min(CompleteRings(base), layout::kMaxRings))
    {
        // Fields are written through pointers into the file: it must never move.
        m_file.reserve(layout::kRingImageSize * static_cast<std::size_t>(layout::kMaxRings));
    }

    bool null() { return Scalar({}); }
    bool boolean(bool) { return Scalar({}); }
    bool number_integer(std::int64_t number)
    {
        Value value;
        value.type = Value::Type::Integer;
        value.integer = number;
        return Scalar(value);
    }
    bool number_unsigned(std::uint64_t number)
    {
        Value value;
        value.type = Value::Type::Unsigned;
        value.natural = number;
        return Scalar(value);
    }
    bool number_float(double number, const std::string&)
    {
        Value value;
        value.type = Value::Type::Float;
        value.real = number;
        return Scalar(value);
    }
    bool string(std::string& text)
    {
        Value value;
        value.type = Value::Type::String;
        value.text = text;
        return Scalar(value);
    }
    bool binary(Json::binary_t&) { return Scalar({}); }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& key);
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        // A syntax error, and a number beyond what a double holds (1e999) as well.
        m_syntaxError = error.what();
        return false;
    }

    ImportResult Result();

private:
    bool Scalar(const Value& value);
    bool Open(bool object);
    bool Close();
    Target TakeTarget();
    void Push(FrameKind kind, const fields::Node* node, std::uint8_t* bytes, Piece piece);
    void KeyOfRecord(Frame& frame, std::string_view key);
    void KeyOfNumbered(Frame& frame, std::string_view key);
    // Sets the value at a slot of the frame: a slot seen before is read again from the start.
    void Place(Frame& frame, std::size_t slot, std::uint8_t* bytes, std::size_t extent);
    void StartRing(std::size_t ring);
    void ForgetRings();
    [[nodiscard]] std::string Pointer(std::size_t depth) const;
    void Report(std::string pointer, std::string reason);
    void ReportAtTarget(const Target& target, std::string reason);
    void Finish(Frame& frame);

    [[nodiscard]] Frame& Top() { return m_frames[m_depth - 1]; }

    const TextCodec& m_codec;
    const layout::ConstBytes m_base;
    const int m_baseRings;
    std::vector<std::uint8_t> m_starting; // what the rings start as, as far as read
    std::vector<std::uint8_t> m_file;
    std::vector<Frame> m_frames; // kept, so that their buffers are reused
    std::size_t m_depth = 0;
    std::size_t m_skipDepth = 0; // inside a value that is left unread
    std::size_t m_ring = 0; // the ring being read

    std::optional<std::string> m_syntaxError;
    bool m_notAnObject = false;
    std::optional<std::string> m_unknownKey; // the first key the document's object must not hold
    bool m_formatRight = false;
    bool m_versionRight = false;
    bool m_ringsArray = false;
    std::size_t m_ringCount = 0;
    std::optional<ImportError> m_ringsError;
    std::array<GivenCrcs, layout::kMaxRings> m_givenCrcs{};
};

void StreamingImporter::Push(FrameKind kind, const fields::Node* node, std::uint8_t* bytes,
                             Piece piece)
{
    if (m_depth == m_frames.size())
        m_frames.emplace_back();
    Frame& frame = m_frames[m_depth++];
    frame.kind = kind;
    frame.node = node;
    frame.bytes = bytes;
    frame.piece = piece;
    frame.next = {};
    frame.position = 0;
    frame.elements = 0;
    frame.positions = 0;
    frame.errors.clear();
    std::size_t slots = 0;
    if (kind == FrameKind::Record)
        slots = 2 * node->children.size();
    else if (kind == FrameKind::Numbered)
        slots = static_cast<std::size_t>(node->count);
    frame.positionOf.assign(slots, -1);
}

std::string StreamingImporter::Pointer(std::size_t depth) const
{
    std::string pointer;
    for (std::size_t i = 1; i < depth; ++i)
        pointer += '/' + m_frames[i].piece.Text();
    return pointer;
}

void StreamingImporter::Report(std::string pointer, std::string reason)
{
    Frame& frame = Top();
    frame.errors.push_back({frame.position, ImportError{std::move(pointer), std::move(reason)}});
}

void StreamingImporter::ReportAtTarget(const Target& target, std::string reason)
{
    Report(Pointer(m_depth) + '/' + target.piece.Text(), std::move(reason));
}

void StreamingImporter::ForgetRings()
{
    m_file.clear();
    m_ringCount = 0;
    m_ringsError.reset();
    m_givenCrcs = {};
}

void StreamingImporter::StartRing(std::size_t ring)
{
    m_ring = ring;
    // A ring beyond the base starts as that ring of a new project, which takes a while to make.
    if (m_starting.size() < layout::kRingImageSize * (ring + 1))
        m_starting = StartingFile(m_base, static_cast<int>(ring) < m_baseRings
                                              ? static_cast<std::size_t>(m_baseRings)
                                              : static_cast<std::size_t>(layout::kMaxRings));
    // A ring after one that is no object (refused) still goes to its own place.
    const std::size_t at = layout::kRingImageSize * ring;
    m_file.resize(std::max(m_file.size(), at + layout::kRingImageSize));
    const auto from = m_starting.begin() + static_cast<std::ptrdiff_t>(at);
    std::copy(from, from + static_cast<std::ptrdiff_t>(layout::kRingImageSize),
              m_file.begin() + static_cast<std::ptrdiff_t>(at));
}

Target StreamingImporter::TakeTarget()
{
    Frame& frame = Top();
    switch (frame.kind) {
    case FrameKind::Top:
    case FrameKind::Record:
    case FrameKind::Numbered:
        return std::exchange(frame.next, {});
    case FrameKind::Rings: {
        const std::size_t ring = frame.elements++;
        frame.position = static_cast<int>(ring);
        if (ring >= static_cast<std::size_t>(layout::kMaxRings))
            return {}; // refused by their count
        return Target(Target::Kind::Ring, nullptr, nullptr, Piece::Number(ring));
    }
    case FrameKind::Elements: {
        const std::size_t index = frame.elements++;
        frame.position = static_cast<int>(index);
        if (index >= static_cast<std::size_t>(frame.node->count))
            return {}; // refused by their count when the array ends
        return Target(Target::Kind::Node, &frame.node->element.front(),
                      frame.bytes + frame.node->stride * index, Piece::Number(index));
    }
    }
    return {};
}

bool StreamingImporter::Scalar(const Value& value)
{
    if (m_skipDepth > 0)
        return true;
    if (m_depth == 0) {
        m_notAnObject = true;
        return true;
    }
    const Target target = TakeTarget();
    switch (target.kind) {
    case Target::Kind::Skip:
        break;
    case Target::Kind::Format:
        m_formatRight = value.type == Value::Type::String && value.text == kFormat;
        break;
    case Target::Kind::Version:
        m_versionRight = (value.type == Value::Type::Integer && value.integer == kVersion)
                         || (value.type == Value::Type::Unsigned && value.natural == kVersion)
                         || (value.type == Value::Type::Float && value.real == kVersion);
        break;
    case Target::Kind::Rings:
        ForgetRings();
        m_ringsArray = false;
        break;
    case Target::Kind::Ring:
        ReportAtTarget(target, "ожидается объект");
        break;
    case Target::Kind::TextBytes:
        if (auto reason = Hex(value, target.bytes, target.node->width))
            ReportAtTarget(target, std::move(*reason));
        break;
    case Target::Kind::Node:
        switch (target.node->shape) {
        case Shape::Field:
            if (auto reason = Field(*target.node, value, target.bytes, m_codec))
                ReportAtTarget(target, std::move(*reason));
            break;
        case Shape::Record:
            ReportAtTarget(target, "ожидается объект");
            break;
        case Shape::Array:
            ReportAtTarget(target, "ожидается массив или объект с номерами элементов");
            break;
        }
        break;
    }
    return true;
}

bool StreamingImporter::Open(bool object)
{
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return true;
    }
    if (m_depth == 0) {
        if (object) {
            Push(FrameKind::Top, nullptr, nullptr, {});
        } else {
            m_notAnObject = true;
            m_skipDepth = 1;
        }
        return true;
    }
    const Target target = TakeTarget();
    const auto skip = [this] { m_skipDepth = 1; };
    switch (target.kind) {
    case Target::Kind::Skip:
        skip();
        break;
    case Target::Kind::Format:
        m_formatRight = false;
        skip();
        break;
    case Target::Kind::Version:
        m_versionRight = false;
        skip();
        break;
    case Target::Kind::Rings:
        ForgetRings();
        m_ringsArray = !object;
        if (object)
            skip();
        else
            Push(FrameKind::Rings, nullptr, nullptr, target.piece);
        break;
    case Target::Kind::Ring:
        if (!object) {
            ReportAtTarget(target, "ожидается объект");
            skip();
            break;
        }
        StartRing(target.piece.index);
        m_givenCrcs[m_ring] = {};
        Push(FrameKind::Record, &fields::RingTable(),
             m_file.data() + layout::kRingImageSize * target.piece.index, target.piece);
        break;
    case Target::Kind::TextBytes:
        ReportAtTarget(target, *Hex({}, target.bytes, target.node->width));
        skip();
        break;
    case Target::Kind::Node:
        switch (target.node->shape) {
        case Shape::Field:
            ReportAtTarget(target, *Field(*target.node, {}, target.bytes, m_codec));
            skip();
            break;
        case Shape::Record:
            if (object) {
                Push(FrameKind::Record, target.node, target.bytes, target.piece);
            } else {
                ReportAtTarget(target, "ожидается объект");
                skip();
            }
            break;
        case Shape::Array:
            Push(object ? FrameKind::Numbered : FrameKind::Elements, target.node, target.bytes,
                 target.piece);
            break;
        }
        break;
    }
    return true;
}

void StreamingImporter::Place(Frame& frame, std::size_t slot, std::uint8_t* bytes,
                              std::size_t extent)
{
    int& position = frame.positionOf[slot];
    if (position < 0) {
        position = frame.positions++;
        frame.position = position;
        return;
    }
    // The value given before is replaced whole: its bytes and its errors are forgotten.
    frame.position = position;
    std::erase_if(frame.errors, [position](const auto& error) { return error.first == position; });
    const auto offset = static_cast<std::ptrdiff_t>(bytes - m_file.data());
    std::copy(m_starting.begin() + offset,
              m_starting.begin() + offset + static_cast<std::ptrdiff_t>(extent), bytes);
}

void StreamingImporter::KeyOfRecord(Frame& frame, std::string_view key)
{
    const auto& children = frame.node->children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const fields::Node& child = children[i];
        bool asBytes = false;
        if (child.key != key) {
            asBytes = child.kind == Kind::Text && child.shape == Shape::Field
                      && key.size()
                             == child.key.size() + std::string_view(fields::kTextBytesSuffix).size()
                      && key.starts_with(child.key) && key.ends_with(fields::kTextBytesSuffix);
            if (!asBytes)
                continue;
        }
        std::uint8_t* bytes = frame.bytes + child.offset;
        Place(frame, 2 * i + (asBytes ? 1 : 0), bytes, fields::Extent(child));
        frame.next = Target(asBytes ? Target::Kind::TextBytes : Target::Kind::Node, &child, bytes,
                            Piece::Key(child.key, asBytes));
        // Import computes a CRC-32 that the ring's last value of its block leaves out.
        if (frame.node == &fields::RingTable()) {
            if (child.key == fields::kProjectKey)
                m_givenCrcs[m_ring].project = false;
            else if (child.key == fields::kProgramsCrcKey)
                m_givenCrcs[m_ring].programs = true;
        } else if (frame.node->key == fields::kProjectKey && child.key == fields::kProjectCrcKey) {
            m_givenCrcs[m_ring].project = true;
        }
        return;
    }
    frame.position = frame.positions++;
    Report(Pointer(m_depth) + '/' + Quote(key), "неизвестное поле");
}

void StreamingImporter::KeyOfNumbered(Frame& frame, std::string_view key)
{
    const fields::Node& array = *frame.node;
    const auto index = ElementNumber(key, array.count);
    if (!index) {
        frame.position = frame.positions++;
        Report(Pointer(m_depth) + '/' + Quote(key),
               "ожидается номер элемента от 0 до " + std::to_string(array.count - 1));
        return;
    }
    std::uint8_t* bytes = frame.bytes + array.stride * *index;
    Place(frame, *index, bytes, fields::Extent(array.element.front()));
    frame.next = Target(Target::Kind::Node, &array.element.front(), bytes, Piece::Number(*index));
}

bool StreamingImporter::key(std::string& key)
{
    if (m_skipDepth > 0)
        return true;
    Frame& frame = Top();
    switch (frame.kind) {
    case FrameKind::Top:
        if (key == "format") {
            frame.next = Target(Target::Kind::Format);
        } else if (key == "version") {
            frame.next = Target(Target::Kind::Version);
        } else if (key == "rings") {
            frame.next = Target(Target::Kind::Rings, nullptr, nullptr, Piece::Key("rings"));
        } else {
            frame.next = {};
            if (!m_unknownKey)
                m_unknownKey = key;
        }
        break;
    case FrameKind::Record:
        KeyOfRecord(frame, key);
        break;
    case FrameKind::Numbered:
        KeyOfNumbered(frame, key);
        break;
    case FrameKind::Rings:
    case FrameKind::Elements:
        break;
    }
    return true;
}

void StreamingImporter::Finish(Frame& frame)
{
    switch (frame.kind) {
    case FrameKind::Top:
        return;
    case FrameKind::Rings:
        m_ringCount = frame.elements;
        break;
    case FrameKind::Record:
        // A text given as text and as bytes at once is refused where its bytes are given.
        for (std::size_t i = 0; i + 1 < frame.positionOf.size(); i += 2) {
            const int bytesPosition = frame.positionOf[i + 1];
            if (frame.positionOf[i] < 0 || bytesPosition < 0)
                continue;
            const auto& child = frame.node->children[i / 2];
            std::erase_if(frame.errors, [bytesPosition](const auto& error) {
                return error.first == bytesPosition;
            });
            frame.errors.push_back(
                {bytesPosition,
                 ImportError{Pointer(m_depth) + '/' + child.key + fields::kTextBytesSuffix,
                             "задано вместе с полем \"" + child.key + "\"; нужно одно из двух"}});
        }
        break;
    case FrameKind::Elements:
        // An array longer than the table's is refused as a whole, before its elements.
        if (frame.elements > static_cast<std::size_t>(frame.node->count)) {
            frame.errors.assign(
                1, {0, ImportError{Pointer(m_depth),
                                   "больше " + std::to_string(frame.node->count) + " элементов"}});
        }
        break;
    case FrameKind::Numbered:
        break;
    }
    const auto first =
        std::min_element(frame.errors.begin(), frame.errors.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (first == frame.errors.end())
        return;
    if (frame.kind == FrameKind::Rings) {
        m_ringsError = std::move(first->second);
        return;
    }
    // The error of the frame's value is the error of the frame around it at that value.
    Frame& outer = m_frames[m_depth - 2];
    outer.errors.push_back({outer.position, std::move(first->second)});
}

bool StreamingImporter::Close()
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    Finish(Top());
    --m_depth;
    return true;
}

ImportResult StreamingImporter::Result()
{
    const auto fail = [](std::string path, std::string reason) {
        return ImportResult{{}, ImportError{std::move(path), std::move(reason)}};
    };
    if (m_syntaxError)
        return fail("", "не JSON: " + *m_syntaxError);
    if (m_notAnObject)
        return fail("", "ожидается объект JSON");
    if (m_unknownKey)
        return fail('/' + Quote(*m_unknownKey), "неизвестное поле");
    if (!m_formatRight)
        return fail("/format", std::string("ожидается \"") + kFormat + '"');
    if (!m_versionRight)
        return fail("/version", "поддерживается только версия " + std::to_string(kVersion));
    if (!m_ringsArray)
        return fail("/rings", "ожидается массив колец");
    if (m_ringCount == 0 || m_ringCount > static_cast<std::size_t>(layout::kMaxRings))
        return fail("/rings", "ожидается от 1 до " + std::to_string(layout::kMaxRings) + " колец");
    if (m_ringsError)
        return {{}, std::move(m_ringsError)};

    std::vector<StaleCrc> staleCrcs;
    for (std::size_t r = 0; r < m_ringCount; ++r) {
        const auto ring =
            layout::Bytes(m_file).subspan(layout::kRingImageSize * r, layout::kRingImageSize);
        SealBlock(ring.first(layout::kProjectBlockSize), layout::project::kCrc,
                  m_givenCrcs[r].project,
                  StaleCrc{.ring = static_cast<int>(r), .programsBlock = false}, staleCrcs);
        SealBlock(ring.subspan(layout::kProjectBlockSize), layout::programs::kCrc,
                  m_givenCrcs[r].programs,
                  StaleCrc{.ring = static_cast<int>(r), .programsBlock = true}, staleCrcs);
    }
    return {std::move(m_file), std::nullopt, std::move(staleCrcs)};
}

} // namespace

ImportResult ImportProjectText(std::string_view text, layout::ConstBytes base,
                               const TextCodec& codec)
{
    StreamingImporter importer(base, codec);
    Json::sax_parse(text.begin(), text.end(), &importer);
    return importer.Result();
}

} // namespace projecttext
