#pragma once

// lib
#include "common/AppContext.h"
#include "common/EditorWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The command console: any command line to the controller, everything it answers.
class TForm12 : public EditorWindow {
    Q_OBJECT
public:
    // The received text keeps this many lines: the monitor alone adds lines every 400 ms.
    static constexpr int kReceivedLines = 10000;

    explicit TForm12(AppContext& context, QWidget* parent = nullptr);

    // Appends one line to the received text (the transport's received-text listener).
    void AddLine(const QString& line);
    // Appends a command the configurator sent, marked as sent: unless it is a poll of the live
    // state monitor and "Показывать опросы" is cleared, which hides its answer too.
    void AddSentLine(const QByteArray& command);

public: // handlers
    void ButtonSendClick();
    void ComboBoxCommandsSelect(int index);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    AppContext& m_context;
    QLineEdit* m_command = nullptr;
    QComboBox* m_commands = nullptr;
    QPlainTextEdit* m_received = nullptr;
    QCheckBox* m_showPolls = nullptr;
    // The last command sent was a poll that is not shown: what arrives now is its answer.
    bool m_hidingPollAnswer = false;
};
