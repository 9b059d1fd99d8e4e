#pragma once

// Qt
#include <QString>

// The device behind a serial port name of the settings. On Windows "COMn" is the name itself. On
// Linux "COMn" is the n-th USB serial adapter: /dev/ttyUSB(n-1) when it exists, else
// /dev/ttyACM(n-1) when that exists, else /dev/ttyUSB(n-1) (whose opening then fails). A name that
// holds a "/" is a device path and is used as it is.
[[nodiscard]] QString SerialDevice(const QString& portName);
