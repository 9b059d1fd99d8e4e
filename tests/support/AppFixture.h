#pragma once

// lib
#include "app/Startup.h"
#include "controller/CommandTransport.h"
#include "editor/Unit1.h"
#include "model/ProjectDocument.h"
#include "support/ScriptedDialogs.h"

// Qt
#include <QAbstractButton>
#include <QTemporaryDir>

// Std
#include <gtest/gtest.h>
#include <memory>

// All windows of the configurator, created as the program creates them, with scripted dialogs
// and a temporary folder.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tempDir.isValid());
        store = std::make_unique<ProjectStore>();
        document = std::make_unique<ProjectDocument>(*store);
        // A free receive port, so that tests run in parallel beside a running configurator.
        transport = std::make_unique<CommandTransport>(receivePort, tempPath("config.str"));
        context = std::make_unique<AppContext>(AppContext{*document, dialogs, *transport});
        windows = StartConfigurator(*context);
        windows->main()->show();
    }

    void TearDown() override
    {
        // Dialogs left in the script point to a test that expected more than happened.
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_TRUE(dialogs.openPaths.empty());
        EXPECT_TRUE(dialogs.savePaths.empty());
        windows.reset();
    }

    template <typename T = QWidget>
    T* find(QWidget* window, const char* name)
    {
        auto* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    void click(QWidget* window, const char* name) { find<QAbstractButton>(window, name)->click(); }

    QString tempPath(const char* name) const { return tempDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir tempDir;
    quint16 receivePort = 0; // the transport's UDP receive port; 0 picks a free one
    ScriptedDialogs dialogs;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<ProjectDocument> document;
    std::unique_ptr<CommandTransport> transport;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<AppWindows> windows;
};
