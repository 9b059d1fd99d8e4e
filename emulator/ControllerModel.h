#pragma once

// lib
#include "emulator/EmulatorFlash.h"

// Qt
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

// Std
#include <array>
#include <memory>
#include <vector>

// The traffic-light controller as the configurator sees it: one command text in, one answer text
// out ("SUCCESS:" and the result, or an error text without the marker). Keeps the flash of four
// rings, the journal, the clock and the state of every output.
class ControllerModel {
public:
    enum class Protocol { RingAware, Older };
    struct Settings {
        Protocol protocol = Protocol::RingAware;
        int rings = 4; // 4 answers "get ver"; 1 does not
        int journalRecords = 10; // records in the journal at start
    };

    static constexpr int kMaxPacketBytes = 1024;
    // The longest command line: a flash write of the largest packet as hex text, with room for
    // the command's name, address and count.
    static constexpr qsizetype kMaxCommandLength = 2 * kMaxPacketBytes + 64;
    static constexpr const char* kLineTooLongAnswer = "ERROR: line too long";

    explicit ControllerModel(const Settings& settings);

    // The answer to one command line (without its line ending).
    [[nodiscard]] QByteArray Execute(const QByteArray& command);

    [[nodiscard]] EmulatorFlash& flash() { return m_flash; }
    [[nodiscard]] const EmulatorFlash& flash() const { return m_flash; }
    // Every command received is written to the file, one per line.
    bool AttachLog(const QString& path, QString* error);
    // Output groups: 8 per block, the extension blocks read from ring 1 in the flash.
    [[nodiscard]] int groupCount() const;
    [[nodiscard]] bool testMode() const { return m_testMode; }

private:
    enum class Light { None, Flashing, Off };
    enum Colour { kRed, kYellow, kGreen };

    QByteArray Get(const QList<QByteArray>& words);
    QByteArray Set(const QList<QByteArray>& words);
    QByteArray Channel(const QList<QByteArray>& words);
    QByteArray LightMode(const QList<QByteArray>& words);
    QByteArray Event(const QList<QByteArray>& words);
    QByteArray FlashWrite(const QList<QByteArray>& words, bool older, EmulatorFlash::Region region);
    QByteArray FlashRead(const QList<QByteArray>& words, bool older, EmulatorFlash::Region region);
    QByteArray State(int ring) const;
    QByteArray Lines() const;
    QByteArray Measurement(Colour colour) const;
    [[nodiscard]] bool OutputOn(int group, Colour colour) const;
    [[nodiscard]] QDateTime Clock() const;

    Settings m_settings;
    EmulatorFlash m_flash;
    std::unique_ptr<QFile> m_log;
    std::vector<QByteArray> m_journal; // Windows-1251 text
    std::size_t m_journalCursor = 0;
    bool m_testMode = false;
    std::array<std::array<bool, 3>, layout::kMaxOutputGroups> m_testOutputs{};
    Light m_light = Light::None;
    qint64 m_clockOffsetSecs = 0;
    QElapsedTimer m_running;
};
