/*
 * Builds the clock tab. A large read-only field shows the controller clock as read through
 * ServiceCommands, and buttons set the controller clock either from the PC's current time or from
 * a date-time picker. The picker switches between showing the time of day and the date while
 * keeping its whole date-time value, so the set button always sends both.
 */
#include "service/ClockTab.h"

// lib
#include "link/Cp1251.h"
#include "service/ServiceCommands.h"
#include "ui/Widgets.h"

// Qt
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// ButtonTimeDateClick compares the current display format with these exact strings to decide which
// view is shown.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

ClockTab::ClockTab(ServiceCommands& commands, QWidget* parent)
    : QWidget(parent),
      m_commands(commands)
{
    setObjectName(QStringLiteral("TabSheet5"));
    // The field uses a 32-pixel bold font and a minimum width of 380 so the clock text stays large
    // and centred.
    m_time = Named(new QLineEdit, "EditTime");
    m_time->setReadOnly(true);
    m_time->setFont(PixelFont(font(), 32, true));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumWidth(380);

    // The picker edits the time of day at first; its value always holds date and time.
    m_picker = Named(new QDateTimeEdit(QDateTime::currentDateTime()), "DateTimePicker1");
    m_picker->setDisplayFormat(kTimeFormat);
    m_picker->setFont(PixelFont(font(), 19, false));

    // The helper makes a named button at least 32 pixels high that calls the given member function
    // when clicked.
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
    // This button spans rows 0 and 1 of column 1, beside both the time field and the read button.
    layout->addWidget(button(QStringLiteral("Синхронизовать с ПК"), "ButtonSyncWithPc",
                             &ClockTab::ButtonSyncWithPcClick),
                      0, 1, 2, 1);
    // Row 2 stays empty as a gap of at least 24 pixels between the reading part and the setting
    // part.
    layout->setRowMinimumHeight(2, 24);
    layout->addWidget(m_picker, 3, 0);
    layout->addWidget(button(QStringLiteral("<-----Установить выбранное"), "ButtonSetPicked",
                             &ClockTab::ButtonSetPickedClick),
                      3, 1);
    layout->addWidget(
        button(QStringLiteral("Время<-->Дата"), "ButtonTimeDate", &ClockTab::ButtonTimeDateClick),
        4, 0);
    // Stretch in row 5 and column 2 takes the spare space, keeping the controls packed at the top
    // left.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);
}

void ClockTab::ButtonReadTimeClick()
{
    const auto result = m_commands.ReadClock();
    // A failed link leaves the previous text in the field; any other outcome that is not success
    // shows НЕТ instead of an answer.
    if (result.outcome == CommandOutcome::LinkFailed)
        return;
    // The answer bytes are decoded from CP1251 before they are shown.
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
    const QDateTime value = m_picker->dateTime();
    // Only the displayed part changes; the value read just before is set again so a toggle keeps
    // both the date and the time.
    m_picker->setDisplayFormat(m_picker->displayFormat() == kTimeFormat ? kDateFormat
                                                                        : kTimeFormat);
    m_picker->setDateTime(value);
}
