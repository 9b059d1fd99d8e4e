#pragma once

// Qt
#include <QByteArray>

// Std
#include <string_view>

// The bytes of a QByteArray as the Qt-free helpers take them, without a copy.
[[nodiscard]] inline std::string_view AsStringView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
