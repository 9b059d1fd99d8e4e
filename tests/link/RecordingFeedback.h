/*
 * Records each call a transfer makes on its feedback into public fields that a test inspects
 * afterwards. Status and packet lines, progress percentages, notices and questions are appended in
 * order, while monitor stops and running changes are only counted. Both questions get the same
 * scripted answer, answerYes, which starts as No. onStatusLine lets a test act in the middle of a
 * transfer, just after a given status line is recorded.
 */
#pragma once

// lib
#include "controller/ProjectTransfer.h"

// Qt
#include <QStringList>

// Std
#include <functional>
#include <vector>

// Records what a transfer tells its user and answers its one question from a script.
class RecordingFeedback final : public TransferFeedback {
public:
    struct Notice {
        TransferNotice kind;
        QString caption;
        QString text;
    };

    QStringList statusLog;
    QStringList packetLog;
    std::vector<int> progress;
    QString statusText = QStringLiteral("   ");
    std::vector<Notice> notices;
    QStringList questions;
    bool answerYes = false;
    int monitorStops = 0;
    int runningChanges = 0;

    // Runs after each status line, as a button pressed at that moment would.
    std::function<void(const QString& line)> onStatusLine;

    // The line is logged before the hook runs, so a hook that reads statusLog or starts another
    // transfer already sees it.
    void AddStatusLine(const QString& line) override
    {
        statusLog << line;
        if (onStatusLine)
            onStatusLine(line);
    }
    void ClearStatusLog() override { statusLog.clear(); }
    void AddPacketLine(const QString& line) override { packetLog << line; }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetStatusText(const QString& text) override { statusText = text; }
    void RunningChanged() override { ++runningChanges; }
    void StopMonitor() override { ++monitorStops; }
    void Notify(TransferNotice kind, const QString& caption, const QString& text) override
    {
        notices.push_back({kind, caption, text});
    }
    bool AskLoadOneRing(const QString& caption, const QString& text) override
    {
        questions << caption + QStringLiteral(": ") + text;
        return answerYes;
    }
    bool AskLoadWithWarnings(const QString& caption, const QString& text) override
    {
        questions << caption + QStringLiteral(": ") + text;
        return answerYes;
    }

    // Returns empty text when there is no notice yet, so a comparison with an expected notice
    // fails instead of reading past the end.
    [[nodiscard]] QString lastNotice() const
    {
        return notices.empty() ? QString() : notices.back().text;
    }
};
