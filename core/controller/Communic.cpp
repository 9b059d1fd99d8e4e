/*
 * Reads and writes the fields of the link settings record directly in its byte array, at the
 * offsets of layout::linksettings. LoadLinkSettings fills the record from a file, and
 * ApplyLinkSettings takes its result to put in the defaults when nothing was read before deriving
 * the transport's target. Addresses are read as four decimal groups and stored with every group
 * padded to three digits.
 */
#include "controller/Communic.h"

// Std
#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

namespace ls = layout::linksettings;

// Kept in the three-digit form that StoredAddressText produces.
constexpr std::string_view kDefaultAddress = "169.254.016.001";
constexpr std::int32_t kDefaultTimeout = 1000;

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string Communic::addressText() const
{
    const auto* begin = bytes.data() + ls::kAddress;
    // A field with no zero byte gives all kAddressSize bytes as text.
    const auto* end = std::find(begin, begin + ls::kAddressSize, std::uint8_t{0});
    return {begin, end};
}

std::int32_t Communic::port() const
{
    return static_cast<std::int32_t>(layout::ReadU32(bytes, ls::kPort));
}

std::int32_t Communic::timeout() const
{
    return static_cast<std::int32_t>(layout::ReadU32(bytes, ls::kTimeout));
}

void Communic::setAddressText(std::string_view text)
{
    // Longer text is cut to the field's size, leaving no zero byte after it.
    const auto n = std::min(text.size(), ls::kAddressSize);
    std::memset(bytes.data() + ls::kAddress, 0, ls::kAddressSize);
    std::memcpy(bytes.data() + ls::kAddress, text.data(), n);
}

void Communic::setPort(std::int32_t port)
{
    layout::WriteU32(bytes, ls::kPort, static_cast<std::uint32_t>(port));
}

void Communic::setTimeout(std::int32_t milliseconds)
{
    layout::WriteU32(bytes, ls::kTimeout, static_cast<std::uint32_t>(milliseconds));
}

void SetDefaultLinkSettings(Communic& record)
{
    record.setLinkType(true);
    record.setComPort(1);
    // The flag byte has no setter and is written directly.
    record.bytes[ls::kFlag] = 1;
    record.setAddressText(kDefaultAddress);
    record.setPort(kDefaultControllerPort);
    record.setTimeout(kDefaultTimeout);
}

bool LoadLinkSettings(Communic& record, const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Reading into a scratch copy leaves the record unchanged when the file is shorter than the
    // record.
    decltype(record.bytes) read{};
    file.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size()));
    if (file.gcount() != static_cast<std::streamsize>(read.size()))
        return false;
    record.bytes = read;
    return true;
}

LinkTarget ApplyLinkSettings(Communic& record, bool loaded)
{
    if (!loaded)
        SetDefaultLinkSettings(record);
    // The port field is an int32 of which the controller uses 16 bits.
    return {record.usesUdp(), SerialPortName(record.comPort()), record.addressText(),
            static_cast<std::uint16_t>(record.port())};
}

std::string SerialPortName(int comPort)
{
    return "COM" + std::to_string(comPort);
}

std::optional<std::array<std::uint8_t, 4>> ParseDecimalAddress(std::string_view text)
{
    std::array<std::uint8_t, 4> address{};
    for (std::size_t group = 0; group < address.size(); ++group) {
        const auto dot = text.find('.');
        const bool last = group + 1 == address.size();
        // The first three groups must end at a dot and the last must not, so both "1.2.3" and
        // "1.2.3.4.5" fail.
        if (last != (dot == std::string_view::npos))
            return std::nullopt;
        const auto digits = TrimSpaces(text.substr(0, dot));
        // After trimming spaces a group has one to three digits worth at most 255: " 016" reads
        // 16, "0255" fails.
        if (digits.empty() || digits.size() > 3)
            return std::nullopt;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return std::nullopt;
        address[group] = static_cast<std::uint8_t>(value);
        text = last ? std::string_view{} : text.substr(dot + 1);
    }
    return address;
}

std::optional<std::string> StoredAddressText(std::string_view text)
{
    const auto groups = ParseDecimalAddress(text);
    if (!groups)
        return std::nullopt;
    std::string stored;
    for (const std::uint8_t group : *groups) {
        const std::string digits = std::to_string(group);
        if (!stored.empty())
            stored += '.';
        // Each group is padded with zeros to three digits: 1 becomes 001.
        stored += std::string(3 - digits.size(), '0') + digits;
    }
    return stored;
}
