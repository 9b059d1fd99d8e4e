#pragma once

// lib
#include "service/ServiceFrame.h"

// Qt
#include <QStringList>

// Std
#include <deque>
#include <gtest/gtest.h>

// The window around a service action: records what it was told and answers its questions from
// a script.
class RecordingFrame final : public ServiceFrame {
public:
    int monitorStops = 0;
    QStringList statusLines;
    QStringList questions;
    std::deque<bool> answers;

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

    [[nodiscard]] QString status() const { return statusLines.value(statusLines.size() - 1); }
};
