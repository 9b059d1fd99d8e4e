#pragma once

// lib
#include "machine/ProjectRunner.h"

// Qt
#include <QString>

// Std
#include <chrono>

// Keeps the monitor's alarms beside the flash file, so that they outlive the emulator's power
// cycle as a field monitor's latch does: the file names each ring in alarm with the seal of the
// image that tripped it, and a ring is switched back to alarm flashing at power-on only while
// it still runs that image (a load of another project releases it).
class AlarmLatch {
public:
    // The latch of a flash file: "FLASH.alarms" beside it; none without a flash file.
    explicit AlarmLatch(const QString& flashPath);

    // Writes the rings in alarm now (removes the file when there are none).
    void Save(ProjectRunner& runner) const;
    // Switches the rings the file names back to alarm flashing from `now`.
    void Restore(ProjectRunner& runner, std::chrono::local_seconds now) const;

private:
    QString m_path;
};
