#pragma once

// lib
#include "common/Dialogs.h"

// Std
#include <deque>
#include <gtest/gtest.h>
#include <vector>

// Answers the windows' message boxes and file dialogs from a script and records what was shown.
// A question (a box with more than an OK button) without a scripted answer fails the test.
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> openPaths; // an empty text cancels the dialog
    std::deque<QString> savePaths;
    std::vector<Shown> shown;
    int openDialogs = 0;
    int saveDialogs = 0;
    QString openFilter; // of the last open dialog
    QString saveFilter; // of the last save dialog
    QString saveSuffix; // the default suffix of the last save dialog
    QString saveProposed; // the name the last save dialog proposed

    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon icon, const QString& caption,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons) override
    {
        shown.push_back({icon, caption, text, buttons});
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (buttons == QMessageBox::Ok)
            return QMessageBox::Ok;
        ADD_FAILURE() << "unanswered message box: " << caption.toStdString() << ": "
                      << text.toStdString();
        return QMessageBox::NoButton;
    }

    QString openFileName(QWidget*, const QString& filter) override
    {
        ++openDialogs;
        openFilter = filter;
        return Next(openPaths);
    }

    QString saveFileName(QWidget*, const QString& filter, const QString& suffix,
                         const QString& proposedName) override
    {
        ++saveDialogs;
        saveFilter = filter;
        saveSuffix = suffix;
        saveProposed = proposedName;
        return Next(savePaths);
    }

private:
    static QString Next(std::deque<QString>& paths)
    {
        if (paths.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return {};
        }
        auto path = paths.front();
        paths.pop_front();
        return path;
    }
};
