/*
 * Maps a configured serial port name to the device to open. Windows names and names that are paths
 * are returned unchanged.
 */
#include "link/SerialDevice.h"

// Qt
#include <QFileInfo>
#include <QRegularExpression>

QString SerialDevice(const QString& portName)
{
#ifdef Q_OS_WIN
    return portName;
#else
    if (portName.contains(QLatin1Char('/')))
        return portName;
    static const QRegularExpression kComName(QStringLiteral("^COM([1-9][0-9]*)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto match = kComName.match(portName);
    if (!match.hasMatch())
        return portName;
    // COM0 never matches the pattern, so the index is at least 0. For example, COM3 gives index 2,
    // which means /dev/ttyUSB2 or /dev/ttyACM2.
    const int index = match.captured(1).toInt() - 1;
    const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(index);
    const QString acm = QStringLiteral("/dev/ttyACM%1").arg(index);
    // The ACM device is chosen only when no USB device with that index exists.
    if (!QFileInfo::exists(usb) && QFileInfo::exists(acm))
        return acm;
    return usb;
#endif
}
