#pragma once

// lib
#include "controller/AnswerText.h"
#include "controller/CommandLink.h"
#include "machine/ControllerModel.h"
#include "model/Structures.h"
#include "qt/ByteView.h"

// Std
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The emulator's controller model behind the command link, in-process and without a wire, so
// that the engines' tests and the emulator's own tests share one model of the controller.
// Hooks let a test drop or alter answers and act in the middle of a command's wait, where the
// real transport lets user-interface events run.
class FakeController final : public CommandLink {
public:
    ControllerModel model{{}};
    bool linkOpens = true;
    int opens = 0;
    int closes = 0;
    std::vector<std::string> sent;
    // Runs while the command waits for its answer (a button press during a transfer).
    std::function<void(const std::string& command)> onSend;
    // True drops the answer of this attempt.
    std::function<bool(const std::string& command)> drop;
    // May change a successful answer (the text after the marker).
    std::function<void(const std::string& command, QByteArray& answer)> tamper;
    // May answer an attempt in the controller's stead, which then does not carry the command out:
    // a refusal or an answer the model never gives ("SUCCESS:" and the text, or a text without
    // the marker). Nothing: the model answers.
    std::function<std::optional<QByteArray>(const std::string& command)> instead;
    // How long one attempt waits, as the link tells it; 0: not told.
    int attemptWait = 0;

    // Starts over with a controller of other settings and an erased flash.
    void Replace(const ControllerModel::Settings& settings) { model = ControllerModel(settings); }

    bool OpenLink(const QString&) override
    {
        ++opens;
        return linkOpens;
    }
    void CloseSerialPort() override { ++closes; }
    [[nodiscard]] int attemptWaitMs() const override { return attemptWait; }
    bool SendCommandRetry(const QByteArray& text, int attempts) override
    {
        for (int i = 0; i < attempts; ++i) {
            const std::string command = text.toStdString();
            sent.push_back(command);
            if (onSend)
                onSend(command);
            const auto substitute = instead ? instead(command) : std::nullopt;
            m_answer = substitute ? *substitute : model.Execute(text);
            // The result after the success mark, wherever it stands, as the transport takes it.
            const auto result = SuccessResultStart(AsStringView(m_answer));
            bool ok = result.has_value();
            if (ok)
                m_answer.remove(0, static_cast<qsizetype>(*result));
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

    [[nodiscard]] int count(const std::string& command) const
    {
        return static_cast<int>(std::count(sent.begin(), sent.end(), command));
    }
    // Commands sent that start with prefix.
    [[nodiscard]] std::vector<std::string> sentStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& command : sent)
            if (command.rfind(prefix, 0) == 0)
                found.push_back(command);
        return found;
    }

    // Puts a ring image into the flash as a ring-aware write would, and reads one back.
    void storeRing(int ring, const RingImage& image) { model.flash().WriteRing(ring, image); }
    [[nodiscard]] RingImage ring(int ring) const { return model.flash().ReadRing(ring); }

private:
    QByteArray m_answer;
};
