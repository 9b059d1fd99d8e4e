#pragma once

// Qt
#include <QWidget>

class ProjectStore;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TestMode;

// Tab "Тестирование": test mode on and off, then single outputs switched by hand with the
// result of each lamp check.
class TestModeTab : public QWidget {
    Q_OBJECT
public:
    TestModeTab(TestMode& testMode, const ProjectStore& store, QWidget* parent = nullptr);

public: // handlers
    void SpeedButtonTestOnClick();
    void SpeedButtonTestOffClick();
    void ButtonOutputOnClick();
    void ButtonOutputOffClick();

private:
    void ShowTestButtons(bool onPressed, bool offPressed);
    void EnableOutputs(bool enabled);

    TestMode& m_testMode;
    const ProjectStore& m_store;
    QLineEdit* m_status = nullptr;
    QPushButton* m_testOn = nullptr;
    QPushButton* m_testOff = nullptr;
    QComboBox* m_groups = nullptr;
    QComboBox* m_colours = nullptr;
    QPushButton* m_outputOn = nullptr;
    QPushButton* m_outputOff = nullptr;
    QPlainTextEdit* m_results = nullptr;
};
