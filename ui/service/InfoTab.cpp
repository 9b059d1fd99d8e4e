/*
 * Builds the controller-information tab: a read button above a read-only text box. A click asks
 * ServiceCommands for the information and, only on success, replaces the box's text with the
 * answer after FromCp1251 conversion. Three forced-mode buttons are also created as hidden
 * children of the text box, each passing its own fixed TestMode::ForcedMode to TestMode.
 */
#include "service/InfoTab.h"

// lib
#include "common/Widgets.h"
#include "qt/Cp1251.h"
#include "service/ServiceCommands.h"
#include "service/TestMode.h"

// Qt
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

InfoTab::InfoTab(ServiceCommands& commands, TestMode& testMode, QWidget* parent)
    : QWidget(parent),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TabSheet6"));
    auto* read = Named(new QPushButton(QStringLiteral("Прочитать")), "ButtonReadInfo");
    read->setMinimumSize(140, 32);
    connect(read, &QPushButton::clicked, this, [this] { ButtonReadInfoClick(); });
    m_info = Named(new QPlainTextEdit, "MemoInfo");
    m_info->setReadOnly(true);

    // Forced ЖМ and ОС are not for everyday use: the buttons exist but are never shown.
    const auto addForced = [&](const QString& text, const char* name, TestMode::ForcedMode mode) {
        // The button's parent is m_info, so it is owned and destroyed with the text box even
        // though no layout holds it.
        auto* button = Named(new QPushButton(text, m_info), name);
        connect(button, &QPushButton::clicked, this,
                [&testMode, mode] { testMode.SetForcedMode(mode); });
        button->setVisible(false);
    };
    addForced(QStringLiteral("ЖМ"), "ButtonFlashing", TestMode::ForcedMode::Flashing);
    addForced(QStringLiteral("ОС"), "ButtonLightsOff", TestMode::ForcedMode::Off);
    addForced(QStringLiteral("Отмена принудительных"), "ButtonCancelForced",
              TestMode::ForcedMode::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(read, 0, Qt::AlignLeft);
    layout->addWidget(m_info, 1);
}

void InfoTab::ButtonReadInfoClick()
{
    const auto result = m_commands.ReadInfo();
    // On any outcome other than Succeeded, the text from the last successful read stays.
    if (result.outcome != CommandOutcome::Succeeded)
        return;
    // Clearing first makes the box hold only the newest answer instead of piling answers up.
    m_info->clear();
    m_info->appendPlainText(FromCp1251(result.answer));
}
