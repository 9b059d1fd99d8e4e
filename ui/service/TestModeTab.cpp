/*
 * Builds the test-mode tab: a status line, on and off toggles, an output box with group and colour
 * lists, and a results box. Switching test mode on fills the group list from the current project's
 * output group count and enables the output controls; switching off or failing disables them. The
 * toggles' checked states are set by code after each command, never left as the click made them.
 * The results box is written only through TestMode's resultsCleared and resultLine signals.
 */
#include "service/TestModeTab.h"

// lib
#include "common/Widgets.h"
#include "model/ProjectStore.h"
#include "model/Structures.h"
#include "service/TestMode.h"

// Qt
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Status text while test mode is on.
const QString kTestModeText = QStringLiteral("ТЕСТ режим");
// Status text while test mode is off, also shown at start.
const QString kNoTestModeText = QStringLiteral("НЕТ");

// Checkable so the pressed look can show which mode holds; the handlers overwrite it after each
// command.
QPushButton* ToggleButton(const QString& text, const char* name)
{
    auto* button = Named(new QPushButton(text), name);
    button->setCheckable(true);
    button->setMinimumHeight(32);
    return button;
}

} // namespace

TestModeTab::TestModeTab(TestMode& testMode, const ProjectStore& store, QWidget* parent)
    : QWidget(parent),
      m_testMode(testMode),
      m_store(store)
{
    setObjectName(QStringLiteral("TabSheet3"));
    m_status = Named(new QLineEdit(kNoTestModeText), "EditTestStatus");
    m_status->setReadOnly(true);
    m_status->setFont(PixelFont(font(), 16, true));

    m_testOn = ToggleButton(QStringLiteral("ВКЛ"), "SpeedButtonTestOn");
    m_testOff = ToggleButton(QStringLiteral("ВЫКЛ"), "SpeedButtonTestOff");
    connect(m_testOn, &QPushButton::clicked, this, [this] { SpeedButtonTestOnClick(); });
    connect(m_testOff, &QPushButton::clicked, this, [this] { SpeedButtonTestOffClick(); });
    auto* testBox = new QGroupBox(QStringLiteral("ТЕСТ режим"));
    auto* testButtons = new QHBoxLayout(testBox);
    testButtons->addWidget(m_testOn);
    testButtons->addWidget(m_testOff);

    m_groups = Named(new QComboBox, "ComboBoxGroup");
    m_colours = Named(new QComboBox, "ComboBoxChannel");
    // Output handlers cast the list index back to TestMode::Colour, so this order must match that
    // enum's values.
    for (auto colour : {TestMode::Colour::Red, TestMode::Colour::Yellow, TestMode::Colour::Green})
        m_colours->addItem(TestMode::ColourName(colour));
    m_outputOn = Named(new QPushButton(QStringLiteral("ВКЛ")), "ButtonOutputOn");
    m_outputOff = Named(new QPushButton(QStringLiteral("ВЫКЛ")), "ButtonOutputOff");
    connect(m_outputOn, &QPushButton::clicked, this, [this] { ButtonOutputOnClick(); });
    connect(m_outputOff, &QPushButton::clicked, this, [this] { ButtonOutputOffClick(); });
    auto* outputBox = new QGroupBox(QStringLiteral("Выход"));
    auto* outputForm = new QFormLayout(outputBox);
    outputForm->addRow(QStringLiteral("Группа"), m_groups);
    outputForm->addRow(QStringLiteral("Канал"), m_colours);
    auto* outputButtons = new QHBoxLayout;
    outputButtons->addWidget(m_outputOn);
    outputButtons->addWidget(m_outputOff);
    outputForm->addRow(outputButtons);

    m_results = Named(new QPlainTextEdit, "MemoResults");
    m_results->setReadOnly(true);
    m_results->setFont(PixelFont(font(), 16, true));
    connect(&m_testMode, &TestMode::resultsCleared, m_results, &QPlainTextEdit::clear);
    connect(&m_testMode, &TestMode::resultLine, m_results, &QPlainTextEdit::appendPlainText);

    auto* left = new QVBoxLayout;
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("Статус")));
    statusRow->addWidget(m_status, 1);
    left->addLayout(statusRow);
    left->addWidget(testBox);
    left->addWidget(outputBox);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Результаты")));
    right->addWidget(m_results, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(16);
    layout->addLayout(right, 1);

    // Starts with "ВЫКЛ" pressed and outputs disabled, matching the "НЕТ" status.
    ShowTestButtons(false, true);
    EnableOutputs(false);
}

void TestModeTab::ShowTestButtons(bool onPressed, bool offPressed)
{
    m_testOn->setChecked(onPressed);
    m_testOff->setChecked(offPressed);
}

void TestModeTab::EnableOutputs(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(m_groups), static_cast<QWidget*>(m_colours),
                             static_cast<QWidget*>(m_outputOn), static_cast<QWidget*>(m_outputOff)})
        control->setEnabled(enabled);
}

void TestModeTab::SpeedButtonTestOnClick()
{
    switch (m_testMode.SwitchTestModeOn()) {
    // On a link failure the status and outputs stay as they were; only the toggles are reset
    // below.
    case CommandOutcome::LinkFailed:
        break;
    case CommandOutcome::Failed:
        EnableOutputs(false);
        m_status->setText(kNoTestModeText);
        break;
    case CommandOutcome::Succeeded: {
        m_status->setText(kTestModeText);
        // With zero groups the list stays empty, so currentText is empty and toInt() sends group
        // 0.
        const int groups = OutputGroupCount(m_store.current().project);
        m_groups->clear();
        // Groups are numbered from 1, for example 3 groups give "1", "2", "3"; the text, not the
        // index, becomes the group number.
        for (int group = 1; group <= groups; ++group)
            m_groups->addItem(QString::number(group));
        EnableOutputs(true);
        m_groups->setCurrentIndex(0);
        m_colours->setCurrentIndex(0);
        ShowTestButtons(true, false);
        // Returns so the reset below does not uncheck "ВКЛ".
        return;
    }
    }
    // Reached on LinkFailed and Failed: shows "ВЫКЛ" pressed, as the click would otherwise leave
    // "ВКЛ" checked.
    ShowTestButtons(false, true);
}

void TestModeTab::SpeedButtonTestOffClick()
{
    const bool off = m_testMode.SwitchTestModeOff() == CommandOutcome::Succeeded;
    if (off)
        m_status->setText(kNoTestModeText);
    // If switching off fails, neither toggle shows pressed and the status text is left unchanged.
    ShowTestButtons(false, !off);
    // Outputs are disabled whatever the outcome.
    EnableOutputs(false);
}

void TestModeTab::ButtonOutputOnClick()
{
    // The group text "2" gives group 2; the colour comes from the list index.
    m_testMode.SwitchOutputOn(m_groups->currentText().toInt(),
                              TestMode::Colour(m_colours->currentIndex()));
}

void TestModeTab::ButtonOutputOffClick()
{
    m_testMode.SwitchOutputOff(m_groups->currentText().toInt(),
                               TestMode::Colour(m_colours->currentIndex()));
}
