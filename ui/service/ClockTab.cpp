#include "service/ClockTab.h"

// lib
#include "common/Widgets.h"
#include "qt/ClockText.h"
#include "qt/Cp1251.h"
#include "service/ServiceCommands.h"

// Qt
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Date and time are both shown all the time: a time-only format would pin the picker's date
// range to the day it holds, so that no other date could be picked.
const QString kPickerFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

} // namespace

ClockTab::ClockTab(ServiceCommands& commands, QWidget* parent)
    : QWidget(parent),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TabSheet5"));
    m_time = Named(new QLineEdit, "EditTime");
    m_time->setReadOnly(true);
    m_time->setFont(PixelFont(font(), 32, true));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumWidth(380);
    m_time->setText(QStringLiteral("--:--:--")); // until the controller's time has been read

    // The picker edits the time of day at first; "Время<-->Дата" moves it to the date and back.
    m_picker = Named(new QDateTimeEdit, "DateTimePicker1");
    m_picker->setDisplayFormat(kPickerFormat);
    m_picker->setDateTimeRange(kClockEarliest, kClockLatest);
    // Whole seconds: the picker shows no fraction, so none may hide in its value.
    m_picker->setDateTime(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()));
    m_picker->setSelectedSection(QDateTimeEdit::HourSection);
    m_picker->setFont(PixelFont(font(), 19, false));

    const auto button = [this](const QString& text, const char* name, void (ClockTab::*click)()) {
        auto* pushButton = Named(new QPushButton(text), name);
        pushButton->setMinimumHeight(32);
        connect(pushButton, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        return pushButton;
    };
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_time, 0, 0);
    layout->addWidget(button(QStringLiteral("Посмотреть время"), "ButtonReadTime",
                             &ClockTab::ButtonReadTimeClick),
                      1, 0);
    layout->addWidget(button(QStringLiteral("Синхронизовать с ПК"), "ButtonSyncWithPc",
                             &ClockTab::ButtonSyncWithPcClick),
                      0, 1, 2, 1);
    layout->setRowMinimumHeight(2, 24);
    layout->addWidget(m_picker, 3, 0);
    layout->addWidget(button(QStringLiteral("<-----Установить выбранное"), "ButtonSetPicked",
                             &ClockTab::ButtonSetPickedClick),
                      3, 1);
    layout->addWidget(
        button(QStringLiteral("Время<-->Дата"), "ButtonTimeDate", &ClockTab::ButtonTimeDateClick),
        4, 0);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);
}

void ClockTab::ButtonReadTimeClick()
{
    const auto result = m_commands.ReadClock();
    if (result.outcome == CommandOutcome::LinkFailed)
        return;
    m_time->setText(result.outcome == CommandOutcome::Succeeded ? FromCp1251(result.answer)
                                                                : QStringLiteral("НЕТ"));
}

void ClockTab::ButtonSyncWithPcClick()
{
    m_commands.SetClock(QDateTime::currentDateTime());
}

void ClockTab::ButtonSetPickedClick()
{
    m_commands.SetClock(m_picker->dateTime());
}

void ClockTab::ButtonTimeDateClick()
{
    m_editsDate = !m_editsDate;
    // The digits typed next replace the part chosen, moving on by themselves (day, month, year
    // or hours, minutes, seconds); focusing first, as gaining the focus would choose a part of
    // its own.
    m_picker->setFocus();
    m_picker->setSelectedSection(m_editsDate ? QDateTimeEdit::DaySection
                                             : QDateTimeEdit::HourSection);
}
