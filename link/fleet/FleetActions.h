#pragma once

// lib
#include "fleet/FleetRunner.h"

// Qt
#include <QDateTime>
#include <QString>

// Std
#include <functional>

// What the fleet commands do to each controller, with the engines of the controller window.
// Each action opens the link itself and tells its result in one line; nothing asks the user.

// "get state 1" and "get ver": the controller's state and firmware version.
[[nodiscard]] FleetRunner::Action PingAction();
// "Сравнить с ДК" with the project of record. Without full the seal words of the rings are read
// first, and the rings are read back whole only when a seal differs.
[[nodiscard]] FleetRunner::Action CompareAction(bool full);
// "Загрузить проект в ДК" with the project of record; yes answers its questions (ring 1 alone
// into a controller without rings, a project with safety warnings). A load over UDP, or any load
// with verify (the commands' default), reads the rings back and compares them before it counts.
[[nodiscard]] FleetRunner::Action UploadAction(bool yes, bool verify);
// "Выгрузить проект из ДК" into folder/NAME.virm.
[[nodiscard]] FleetRunner::Action DownloadAction(const QString& folder);
// Reads the clock.
[[nodiscard]] FleetRunner::Action ReadClockAction();
// Sets the clock to what time() gives at the moment the controller's command goes out.
[[nodiscard]] FleetRunner::Action SetClockAction(std::function<QDateTime()> time);
// "Считать журнал" and "Экспорт" into folder/NAME.txt.
[[nodiscard]] FleetRunner::Action JournalAction(const QString& folder);
