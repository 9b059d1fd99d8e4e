// dk-emulator: a stand-in for the traffic-light controller on UDP and a pseudo-terminal.

// lib
#include "Version.h"
#include "frontends/PtyFrontEnd.h"
#include "frontends/UdpFrontEnd.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "program/EmulatorOptions.h"

// Qt
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

// Std
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The self-pipe that turns SIGINT and SIGTERM into an event of the Qt loop: OnSignal writes to the
// end at index 1, and a QSocketNotifier watches the end at index 0. Both stay -1 when pipe()
// fails.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write one byte, because write() is one of the few calls a signal handler may
// make; quitting the application is left to the notifier.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

// A bad option, or a flash file of the wrong size, ends with status 2; every other failure to
// start ends with status 1.
constexpr int kExitFailure = 1;
constexpr int kExitOptionError = 2;

int Fail(const QString& text, int status = kExitFailure)
{
    std::fprintf(stderr, "dk-emulator: %s\n", qPrintable(text));
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dk-emulator"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(configvirm::kVersionText));
    EmulatorOptions options;
    // ShowHelp and ShowVersion print and end the program themselves, so only Outcome::Run reaches
    // the break and goes on to start the controller.
    switch (options.Parse(QCoreApplication::arguments())) {
    case EmulatorOptions::Outcome::Refused:
        return Fail(options.error(), kExitOptionError);
    case EmulatorOptions::Outcome::Help:
        options.ShowHelp();
    case EmulatorOptions::Outcome::Version:
        options.ShowVersion();
    case EmulatorOptions::Outcome::Run:
        break;
    }
    const EmulatorSettings& settings = options.settings();

    ControllerModel model(settings.controller);
    FaultInjector faults(settings.faults);
    QString reason;
    // Without --flash nothing is attached, and the flash and any project loaded into it end with
    // the run.
    if (settings.flash) {
        switch (model.flash().Attach(*settings.flash, &reason)) {
        case EmulatorFlash::AttachResult::Attached:
            break;
        case EmulatorFlash::AttachResult::WrongSize:
            return Fail(reason, kExitOptionError);
        case EmulatorFlash::AttachResult::Failed:
            return Fail(reason);
        }
    }
    if (settings.log && !model.AttachLog(*settings.log, &reason))
        return Fail(reason);
    // The clock, its speed and the phase fault are all set before PowerOn, so the controller
    // starts with them already in place.
    model.clock().Set(settings.clock);
    model.clock().SetSpeed(settings.clockSpeed);
    model.setPhaseFault(settings.phaseFault);
    model.PowerOn();
    // The journal follows the running project even while nobody asks.
    QTimer follower;
    QObject::connect(&follower, &QTimer::timeout, [&model] { model.FollowClock(); });
    // The interval is 1000 ms of real time, whatever clock speed was set.
    follower.start(1000);
    UdpFrontEnd udp(model, faults, settings.replyPort);
    if (!udp.Bind(settings.bind, settings.udpPort, &reason))
        return Fail(reason);
    std::unique_ptr<PtyFrontEnd> serial;
    if (settings.pty) {
        serial = std::make_unique<PtyFrontEnd>(model, faults, settings.baud);
        if (!serial->Open(*settings.pty, &reason))
            return Fail(reason);
    }

    // SIGINT and SIGTERM end the event loop, so that the symbolic link is removed.
    if (::pipe(g_signalPipe) == 0) {
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // The notifier is parented to the application, which owns and deletes it; when pipe()
        // fails, the signals keep their default action.
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    std::fprintf(
        stderr, "dk-emulator: UDP %s:%u, answers to port %s%s%s\n",
        qPrintable(settings.bind.toString()), udp.localPort(),
        settings.replyPort ? qPrintable(QString::number(settings.replyPort)) : "of the sender",
        serial ? ", serial " : "",
        serial ? qPrintable(*settings.pty + QStringLiteral(" -> ") + serial->terminalPath()) : "");
    return app.exec();
}
