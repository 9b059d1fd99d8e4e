#pragma once

// lib
#include "model/Structures.h"

// Qt
#include <QByteArray>

// Std
#include <string_view>

// The bytes of a QByteArray as the Qt-free helpers take them, without a copy: as text, and as
// the bytes of a file or the flash.
[[nodiscard]] inline std::string_view AsStringView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

[[nodiscard]] inline layout::ConstBytes BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}
