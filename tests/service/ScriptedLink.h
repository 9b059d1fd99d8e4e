#pragma once

// lib
#include "controller/CommandLink.h"
#include "service/ServiceFrame.h"

// Qt
#include <QByteArrayList>
#include <QStringList>

// Std
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// A controller played by the test: each attempt of a command gets what `answer` returns, the
// text after "SUCCESS:", or nothing for an attempt without success. Records every attempt.
class ScriptedLink final : public CommandLink {
public:
    bool linkOpens = true;
    int opens = 0;
    QByteArrayList sent;
    std::function<std::optional<QByteArray>(const QByteArray& command)> answer;
    // What an attempt without success leaves as the answer text, as the transport keeps what
    // came instead of "SUCCESS:": nothing (no answer at all), or a refusal such as "ERROR".
    QByteArray refusal;
    // Runs while the command waits for its answer, where the real transport lets user actions
    // run.
    std::function<void(const QByteArray& command)> onSend;

    bool OpenLink(const QString&) override
    {
        ++opens;
        return linkOpens;
    }
    void CloseSerialPort() override {}
    bool SendCommandRetry(const QByteArray& text, int attempts) override
    {
        for (int i = 0; i < attempts; ++i) {
            sent << text;
            if (onSend)
                onSend(text);
            const auto reply = answer ? answer(text) : std::nullopt;
            m_answer = reply.value_or(refusal);
            if (reply)
                return true;
        }
        return false;
    }
    QByteArray answerText() const override { return m_answer; }

    [[nodiscard]] int count(const QByteArray& command) const { return int(sent.count(command)); }

private:
    QByteArray m_answer;
};

// The window around a service action: records what it was told and answers its questions from
// a script.
class RecordingFrame final : public ServiceFrame {
public:
    int monitorStops = 0;
    QStringList statusLines;
    QStringList questions;
    std::deque<bool> answers;
    QStringList consoleLines;

    void StopMonitor() override { ++monitorStops; }
    void SetStatusLine(const QString& text) override { statusLines << text; }
    bool Confirm(const QString& caption, const QString& text) override
    {
        questions << caption + QLatin1Char('|') + text;
        if (answers.empty()) {
            ADD_FAILURE() << "unanswered question: " << text.toStdString();
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void AddConsoleLine(const QString& line) override { consoleLines << line; }

    [[nodiscard]] QString status() const { return statusLines.value(statusLines.size() - 1); }
};
