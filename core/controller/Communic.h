#pragma once

// lib
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The link settings record, held for the whole run and stored unchanged as "config.str".
struct Communic {
    std::array<std::uint8_t, layout::linksettings::kRecordSize> bytes{};

    [[nodiscard]] bool usesUdp() const { return bytes[layout::linksettings::kLinkType] != 0; }
    [[nodiscard]] int comPort() const { return bytes[layout::linksettings::kComPort]; }
    // The text up to the first zero byte, at most 20 characters.
    [[nodiscard]] std::string addressText() const;
    [[nodiscard]] std::int32_t port() const;
    [[nodiscard]] std::int32_t timeout() const;

    void setLinkType(bool udp) { bytes[layout::linksettings::kLinkType] = udp ? 1 : 0; }
    void setComPort(int number)
    {
        bytes[layout::linksettings::kComPort] = static_cast<std::uint8_t>(number);
    }
    // The whole field holds the text, zero-filled after it: nothing of an earlier, longer
    // address may remain to be read as part of this one.
    void setAddressText(std::string_view text);
    void setPort(std::int32_t port);
    void setTimeout(std::int32_t milliseconds);
};

inline constexpr const char* kLinkSettingsFileName = "config.str";
inline constexpr std::uint16_t kDefaultControllerPort = 11990;

// What the transport derives from the record.
struct LinkTarget {
    bool udp = true;
    std::string serialPortName; // "COM1".."COM9"
    std::string host; // the address text as stored
    std::uint16_t port = kDefaultControllerPort;
};

// Reads 31 bytes of the file into the record; false (record untouched) when the file is missing
// or shorter.
[[nodiscard]] bool LoadLinkSettings(Communic& record,
                                    const std::filesystem::path& path = kLinkSettingsFileName);
// Sets the defaults of all six fields when loaded is false, then derives the link target.
LinkTarget ApplyLinkSettings(Communic& record, bool loaded);

void SetDefaultLinkSettings(Communic& record);

// "COM" followed by the number in decimal.
[[nodiscard]] std::string SerialPortName(int comPort);

// Reads an IPv4 address whose four groups are decimal numbers, leading zeros included:
// "169.254.016.001" is 169.254.16.1. Spaces around a group (an input mask's blanks) are ignored.
[[nodiscard]] std::optional<std::array<std::uint8_t, 4>> ParseDecimalAddress(std::string_view text);

// The address as the record stores it, every group three digits ("127.000.000.001"), or nothing
// when the text is not four decimal groups 0..255.
[[nodiscard]] std::optional<std::string> StoredAddressText(std::string_view text);
