#pragma once

// lib
#include "cli/CommandLine.h"

// Qt
#include <QDateTime>
#include <QTextStream>

// Std
#include <optional>

// The time that --set DD.MM.YYYY-HH:MM:SS names, shared by clock and fleet clock. Nothing, after a
// usage error on err, when the text is malformed, names no time that exists, or lies outside the
// years the controller's clock keeps.
std::optional<QDateTime> ClockOptionTime(const CommandLine& line, QTextStream& err);
