// The configurator's live state monitor left running against a controller, with the command
// console open, while the program's memory is watched: once after the first minute, and at the
// end. A configurator that leaks per poll grows by megabytes in ten minutes.
//
//   monitor-soak HOST:PORT [SECONDS [ALLOWED_GROWTH_MB]]
//
// HOST is four decimal groups (127.000.000.001); the controller answers to the port the commands
// come from (dk-emulator --reply-port 0). Exit 1 when the memory grew by more than allowed.

// lib
#include "app/Startup.h"
#include "common/Dialogs.h"
#include "controller/CommandTransport.h"
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "editor/Unit1.h"
#include "model/ProjectDocument.h"
#include "service/Unit12.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Std
#include <cstdio>
#include <memory>

namespace {

constexpr int kFirstMinuteMs = 60 * 1000;

// The resident memory of this process in kB, as the system reports it.
long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const auto colon = args.value(0).lastIndexOf(QLatin1Char(':'));
    const int seconds = args.size() > 1 ? args[1].toInt() : 600;
    const double allowedMb = args.size() > 2 ? args[2].toDouble() : 4.0;
    if (args.isEmpty() || colon < 0 || seconds * 1000 <= kFirstMinuteMs || allowedMb <= 0) {
        std::fprintf(stderr, "usage: monitor-soak HOST:PORT [SECONDS (above 60) [ALLOWED_MB]]\n");
        return 2;
    }

    QtDialogs dialogs;
    auto store = std::make_unique<ProjectStore>();
    ProjectDocument document(*store);
    CommandTransport transport(0); // the answers come back to the port the commands leave from
    AppContext context{document, dialogs, transport};
    const auto windows = StartConfigurator(context);
    windows->main()->show();
    // After the start-up, which applies the link settings file of the working folder.
    if (!transport.StartUdp()
        || !transport.SetUdpDestination(args[0].left(colon), args[0].mid(colon + 1).toUShort())) {
        std::fprintf(stderr, "monitor-soak: cannot talk to %s\n", qPrintable(args[0]));
        return 2;
    }
    transport.setActiveLinkUdp(true);
    TForm10* controller = windows->controller();
    // The state tab, where a user watching would be.
    controller->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
    controller->OpenWindow();
    windows->console()->OpenWindow();
    controller->findChild<QToolButton*>(QStringLiteral("SpeedButtonWatch"))->click();

    long polls = 0;
    long pieces = 0;
    QObject::connect(controller->monitor(), &StateMonitor::stateReceived, [&polls] { ++polls; });
    QObject::connect(&transport, &CommandTransport::received, [&pieces] { ++pieces; });
    long afterFirstMinute = -1;
    QTimer::singleShot(kFirstMinuteMs, [&] {
        afterFirstMinute = ResidentKilobytes();
        std::printf("after 60 s: %ld kB resident, %ld polls answered\n", afterFirstMinute, polls);
        std::fflush(stdout);
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    const long atEnd = ResidentKilobytes();
    const double grownMb = double(atEnd - afterFirstMinute) / 1024.0;
    std::printf("after %d s: %ld kB resident, %ld polls answered, %ld pieces received; grown by "
                "%.2f MB since the first minute (allowed %.1f MB)\n",
                seconds, atEnd, polls, pieces, grownMb, allowedMb);
    return grownMb <= allowedMb && polls > 0 ? 0 : 1;
}
