#pragma once

// lib
#include "controller/Communic.h"
#include "model/ProjectStore.h"

// Std
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The rules of the window "Проект": what it shows of the link settings record and of the
// project store, and how "Сохранить" takes the entries over.

inline constexpr int kMinGpsOffset = -12;
inline constexpr int kMaxGpsOffset = 12;
inline constexpr int kComPorts = 9; // COM1..COM9

// The journal sources, in the order the window lists them from top to bottom.
struct JournalSource {
    const char* control; // object name of the check box
    const char* caption;
    std::size_t offset; // in the project block
};
inline constexpr std::array<JournalSource, 5> kJournalSources{{
    {"CheckBoxPowerOn", "Включение питания", layout::project::kJournalPowerOn},
    {"CheckBoxInputs", "Изменение ВХОДОВ", layout::project::kJournalInputs},
    {"CheckBoxPhases", "Изменение ФАЗ", layout::project::kJournalPhases},
    {"CheckBoxAccidents", "Аварии", layout::project::kJournalAccidents},
    {"CheckBoxPowerOff", "Выключение питания", layout::project::kJournalPowerOff},
}};

// The fields of the tab "Связь", as texts where the user types them.
struct LinkEntries {
    bool ethernet = false;
    int comPort = 1; // the stored number; 1..9 is one of the choices
    std::string address;
    std::string port;
    std::string timeout;
    bool operator==(const LinkEntries&) const = default;
};

struct RingSyncEntry {
    bool on = false;
    std::string shift;
    bool operator==(const RingSyncEntry&) const = default;
};

// Everything the window shows. The description is Windows-1251 text.
struct ProjectSettingsEntries {
    LinkEntries link;
    std::string description;
    int extensionBlocks = 0;
    std::array<bool, kJournalSources.size()> journal{}; // by kJournalSources
    int gpsOffset = 0;
    int ringCount = 1;
    std::array<RingSyncEntry, layout::kMaxRings> sync{};
    bool operator==(const ProjectSettingsEntries&) const = default;
};

[[nodiscard]] LinkEntries LinkEntriesOf(const Communic& record);

// What the window shows when it opens: the link record, the current ring's description,
// extension blocks, journal sources and GPS offset, the ring count, and every ring's
// synchronisation.
[[nodiscard]] ProjectSettingsEntries ProjectSettingsOf(const ProjectStore& store,
                                                       const Communic& record);

// The controller's UDP port as typed: a decimal number 1..65535, or nothing. A larger number
// would be cut to 16 bits and send every command to another port; port 0 reaches no one.
[[nodiscard]] std::optional<std::uint16_t> ControllerPortOf(std::string_view text);

// Why saving must store nothing, naming the field and what it takes (UTF-8): with Ethernet an
// address that is not four decimal groups 0..255, a port beyond 1..65535, a synchronisation
// shift beyond 0..65535 (a shift that is no number is left as stored). Empty when all fit.
[[nodiscard]] std::optional<std::string>
ProjectSettingsRefusal(const ProjectSettingsEntries& entries);

// A warning (UTF-8, one line per case) for each synchronised ring in use whose shift, as
// entered, is not below the cycle of a program that the ring's day plans run: such a shift
// goes round the cycle once or more and is hardly what was meant. Empty when there is none.
[[nodiscard]] std::optional<std::string> SyncShiftWarning(const ProjectStore& store,
                                                          const ProjectSettingsEntries& entries);

// The link record that saving writes: the stored record with the entries taken over (the address
// in its stored form, or as it was when USB is chosen and the hidden address is none), or
// nothing when the port, the time-out or an Ethernet address is not valid (then nothing may be
// stored).
[[nodiscard]] std::optional<Communic> LinkRecordFrom(const Communic& stored,
                                                     const LinkEntries& entries);

// The description's text rules, on its Windows-1251 bytes (line ends are the same bytes in
// Windows-1251 as in ASCII, so the rules need no conversion). The field ends its lines with CR LF,
// as the controller's other programs write them, and holds 128 bytes; the text shown ends its
// lines with LF.
// The field's bytes of a text: LF becomes CR LF, and what does not fit is cut off, with the CR of
// a line end cut in half (no line of its own).
[[nodiscard]] std::string DescriptionField(std::string_view lines);
// The text of the field's bytes: CR LF, and a CR alone, end a line.
[[nodiscard]] std::string DescriptionLines(std::string_view field);

// The description as stored: at most 128 bytes, the rest of the field zero.
void WriteDescription(ProjectBlock& block, std::string_view text);
// The stored description: up to the first zero byte, at most 128 bytes.
[[nodiscard]] std::string DescriptionOf(const ProjectBlock& block);

// Takes the project entries over into the store, in the order of "Сохранить": description,
// extension blocks, journal sources and GPS offset into the current ring; the ring count and
// every ring's synchronisation; the project-wide bytes into all four rings; then ring 1 becomes
// current. True when a byte of a project block or the ring count changed.
bool TakeOverProjectSettings(ProjectStore& store, const ProjectSettingsEntries& entries);
