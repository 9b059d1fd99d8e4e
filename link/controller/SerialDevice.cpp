/*
 * Turns a port name from the settings into the device that opening it opens, then gathers and
 * formats what the system reports about that device. DescribeSerialDevice resolves the name
 * through SerialDevice first, so the presence, maker and description it reports belong to the
 * device actually opened.
 */
#include "controller/SerialDevice.h"

// Qt
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStringList>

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
    // The pattern's first digit is 1 to 9, so COM0 and COM01 do not match and the index is never
    // negative: "com3" gives 2.
    const int index = match.captured(1).toInt() - 1;
    const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(index);
    const QString acm = QStringLiteral("/dev/ttyACM%1").arg(index);
    if (!QFileInfo::exists(usb) && QFileInfo::exists(acm))
        return acm;
    return usb;
#endif
}

SerialDeviceInfo DescribeSerialDevice(const QString& portName)
{
    SerialDeviceInfo info;
    info.device = SerialDevice(portName);
    const QSerialPortInfo port(info.device);
    // Windows knows its ports only by name; elsewhere the device file tells.
    info.present = !port.isNull()
                   || (info.device.contains(QLatin1Char('/')) && QFileInfo::exists(info.device));
    info.manufacturer = port.manufacturer();
    info.description = port.description();
    return info;
}

QString SerialDeviceText(const SerialDeviceInfo& info)
{
    if (!info.present)
        return QStringLiteral("%1: не подключено").arg(info.device);
    QStringList known;
    for (const QString& text : {info.manufacturer, info.description})
        if (!text.isEmpty())
            known << text;
    // A present device with no maker or description still reads as connected instead of showing an
    // empty part.
    if (known.isEmpty())
        known << QStringLiteral("подключено");
    return QStringLiteral("%1: %2").arg(info.device, known.join(QStringLiteral(", ")));
}
