#pragma once

// lib
#include "controller/Communic.h"

// Qt
#include <QHostAddress>
#include <QString>

// The address of a text such as "169.254.016.001", every group decimal: QHostAddress would read
// a leading zero as octal and listen or send elsewhere. A null address when the text is not
// one.
[[nodiscard]] inline QHostAddress DecimalHostAddress(const QString& text)
{
    const auto groups = ParseDecimalAddress(text.toStdString());
    if (!groups)
        return {};
    return QHostAddress((quint32((*groups)[0]) << 24) | (quint32((*groups)[1]) << 16)
                        | (quint32((*groups)[2]) << 8) | quint32((*groups)[3]));
}
