#pragma once

// Std
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Bytes as hexadecimal text: how flash bytes travel to and from the controller, and how the
// project text writes bytes that have no field of their own.

// Upper-case digits, high nibble first, no separators: {0x80, 0x2A} gives "802A".
[[nodiscard]] std::string ToHexText(std::span<const std::uint8_t> bytes);
// True when every character is a hexadecimal digit, either case.
[[nodiscard]] bool IsHexText(std::string_view text);
// Decodes pairs of hexadecimal digits (either case) into destination, at most destination.size()
// bytes; the first pair that is not two hexadecimal digits ends the decoding and leaves the
// remaining bytes as they were. Returns the number of bytes written.
std::size_t FromHexText(std::string_view text, std::span<std::uint8_t> destination);
