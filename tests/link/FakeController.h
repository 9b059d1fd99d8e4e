#pragma once

// lib
#include "link/CommandLink.h"
#include "link/TransferPlan.h"
#include "model/Structures.h"

// Qt
#include <QByteArrayList>

// Std
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An in-process controller behind the command link: it keeps the flash of four rings and
// answers the flash commands, "get ver", "get state" and "get lines" as a controller does.
// Hooks let a test drop or alter answers and act in the middle of a command's wait, where the
// real transport lets user-interface events run.
class FakeController final : public CommandLink {
public:
    bool linkOpens = true;
    bool answersVersion = true;
    bool ringAware = true; // answers the ring-aware flash commands
    bool answersOlder = true; // answers the older flash commands
    QByteArray stateAnswer = "WORK=PROGRAM PROGRAM=5";
    QByteArray linesAnswer = "RED_CHANNEL=10";
    int opens = 0;
    int closes = 0;
    std::vector<std::string> sent;
    std::vector<std::uint8_t> projectFlash = std::vector<std::uint8_t>(4 * 10880);
    std::vector<std::uint8_t> programsFlash = std::vector<std::uint8_t>(4 * 106536);
    // Runs while the command waits for its answer (a button press during a transfer).
    std::function<void(const std::string& command)> onSend;
    // True drops the answer of this attempt.
    std::function<bool(const std::string& command)> drop;
    // May change a successful answer.
    std::function<void(const std::string& command, QByteArray& answer)> tamper;

    bool OpenLink(const QString&) override
    {
        ++opens;
        return linkOpens;
    }
    void CloseSerialPort() override { ++closes; }
    bool SendCommandRetry(const QByteArray& text, int attempts) override
    {
        for (int i = 0; i < attempts; ++i) {
            const std::string command = text.toStdString();
            sent.push_back(command);
            if (onSend)
                onSend(command);
            m_answer.clear();
            bool ok = Answer(command, m_answer);
            if (ok && drop && drop(command)) {
                ok = false;
                m_answer.clear();
            }
            if (ok && tamper)
                tamper(command, m_answer);
            if (ok)
                return true;
        }
        return false;
    }
    QByteArray answerText() const override { return m_answer; }

    // Commands sent that start with prefix.
    [[nodiscard]] std::vector<std::string> sentStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& command : sent)
            if (command.rfind(prefix, 0) == 0)
                found.push_back(command);
        return found;
    }

    // Puts a ring image into the flash as a ring-aware write would.
    void storeRing(int ring, const RingImage& image)
    {
        std::copy(image.project.begin(), image.project.end(), projectFlash.begin() + 10880 * ring);
        std::copy(image.programs.begin(), image.programs.end(),
                  programsFlash.begin() + 106536 * ring);
    }

private:
    struct Region {
        std::vector<std::uint8_t>* flash;
        std::size_t start;
    };

    bool Answer(const std::string& command, QByteArray& answer)
    {
        const QList<QByteArray> words = QByteArray::fromStdString(command).split(' ');
        const QByteArray& name = words[0];
        if (command == transfer::kGetVersion)
            return answersVersion;
        if (command.rfind("get state", 0) == 0) {
            answer = stateAnswer;
            return true;
        }
        if (command == "get lines") {
            answer = linesAnswer;
            return true;
        }
        if (command == transfer::kProbeRingAware)
            return ringAware;
        if (command == transfer::kProbeOlder)
            return answersOlder;
        const bool older = name == "pflashwr" || name == "flashrd";
        if ((older && !answersOlder) || (!older && !ringAware) || words.size() < 3)
            return false;
        const std::size_t address = words[1].toULongLong(nullptr, 16);
        const std::size_t count = words[2].toULongLong();
        const Region region = Locate(name, address);
        if (!region.flash || region.start + count > region.flash->size())
            return false;
        if (name.endsWith("wr")) {
            const QByteArray bytes = QByteArray::fromHex(words.value(3));
            const auto at = region.flash->begin() + static_cast<std::ptrdiff_t>(region.start);
            std::copy(bytes.begin(), bytes.end(), at);
            return true;
        }
        answer = QByteArray(reinterpret_cast<const char*>(region.flash->data() + region.start),
                            static_cast<qsizetype>(count))
                     .toHex()
                     .toUpper();
        return true;
    }

    Region Locate(const QByteArray& name, std::size_t address)
    {
        if (name.startsWith("proj_"))
            return {&projectFlash, address};
        if (name.startsWith("progs_"))
            return {&programsFlash, address};
        // The older set addresses the single ring absolutely.
        if (address >= transfer::kOlderProgramsBase)
            return {&programsFlash, address - transfer::kOlderProgramsBase};
        if (address >= transfer::kOlderProjectBase)
            return {&projectFlash, address - transfer::kOlderProjectBase};
        return {};
    }

    QByteArray m_answer;
};
