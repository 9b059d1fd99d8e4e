// The service tabs of the controller window and the command console, against the emulator.

// lib
#include "app/AppWindows.h"
#include "controller/Unit10.h"
#include "docs/shots/ControllerStandIn.h"
#include "docs/shots/Shot.h"
#include "service/ControllerService.h"
#include "service/Unit12.h"

// Qt
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QDateTime kShownTime(QDate(2024, 3, 1), QTime(9, 5, 3));

void Click(QWidget* window, const char* name)
{
    window->findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

// Lets the answers that are on their way arrive.
void Settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Test mode on, group 3 red switched on and its lamp checked.
QWidget* PrepareTestMode(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 2);
    Click(form, "SpeedButtonTestOn");
    form->findChild<QComboBox*>(QStringLiteral("ComboBoxGroup"))->setCurrentIndex(2);
    Click(form, "ButtonOutputOn");
    return form;
}

// The emulator's journal read to its end.
QWidget* PrepareJournal(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 3);
    QEventLoop loop;
    QObject::connect(&form->service().journal, &JournalReader::finished, &loop, &QEventLoop::quit);
    Click(form, "ButtonReadJournal");
    loop.exec();
    return form;
}

// The controller's time read, the picker on a chosen time.
QWidget* PrepareClock(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 4);
    form->findChild<EmulatorStandIn*>()->model().clock().Set(kShownTime);
    form->findChild<QDateTimeEdit*>(QStringLiteral("DateTimePicker1"))
        ->setDateTime(kShownTime.addSecs(3600));
    Click(form, "ButtonReadTime");
    return form;
}

QWidget* PrepareInfo(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 5);
    Click(form, "ButtonReadInfo");
    return form;
}

// Two commands from the list and the clock set from the controller window, with their answers.
QWidget* PrepareConsole(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 4);
    form->findChild<EmulatorStandIn*>()->model().clock().Set(kShownTime);
    TForm12* console = windows.console();
    console->OpenWindow();
    auto* list = console->findChild<QComboBox*>(QStringLiteral("ComboBoxCommands"));
    for (const char* command : {"get ds1390_time", "get info"}) {
        const int index = list->findText(QString::fromLatin1(command));
        list->setCurrentIndex(index);
        emit list->activated(index);
        Click(console, "ButtonSend");
        Settle(100);
    }
    form->findChild<QDateTimeEdit*>(QStringLiteral("DateTimePicker1"))->setDateTime(kShownTime);
    Click(form, "ButtonSetPicked");
    form->hide();
    return console;
}

const ShotRegistration kTestMode({"controller-test-mode.png", &PrepareTestMode});
const ShotRegistration kJournal({"controller-journal.png", &PrepareJournal});
const ShotRegistration kClock({"controller-clock.png", &PrepareClock});
const ShotRegistration kInfo({"controller-info.png", &PrepareInfo});
const ShotRegistration kConsole({"console.png", &PrepareConsole});

} // namespace
