#pragma once

// lib
#include "cli/Command.h"

// Texts generated from the commands' declarations, so that the usage lines, each command's --help
// and the tool's --help can never disagree with what the parser accepts.

// The option every command has besides its declared ones.
inline constexpr CliOption kHelpOption{"help", nullptr, "print this help and exit"};

// "takts IN --ring R --program P [--json]": the command, its arguments and options.
[[nodiscard]] QString CommandUsage(const CliCommand& command);
// What configvirm-cli COMMAND --help prints: usage, summary, arguments, options, exit statuses.
[[nodiscard]] QString CommandHelp(const CliCommand& command);
// What configvirm-cli --help prints: every command with its usage line and summary.
[[nodiscard]] QString ToolHelp();
// What configvirm-cli --help-all prints: the tool's help followed by every command's help (the
// manual page is made from it).
[[nodiscard]] QString FullHelp();
