#pragma once

// Qt
#include <QString>

// The device behind a serial port name of the settings. On Windows "COMn" is the name itself. On
// Linux "COMn" is the n-th USB serial adapter: /dev/ttyUSB(n-1) when it exists, else
// /dev/ttyACM(n-1) when that exists, else /dev/ttyUSB(n-1) (whose opening then fails). A name that
// holds a "/" is a device path and is used as it is.
[[nodiscard]] QString SerialDevice(const QString& portName);

// What this system knows of the device behind a port name, so that a technician with two
// adapters can tell which COM number is which.
struct SerialDeviceInfo {
    QString device; // what opening the port name opens
    bool present = false;
    QString manufacturer; // empty when the system does not know it
    QString description;
};

[[nodiscard]] SerialDeviceInfo DescribeSerialDevice(const QString& portName);

// One line for the user: the device, and its maker and description, or that it is missing.
[[nodiscard]] QString SerialDeviceText(const SerialDeviceInfo& info);
