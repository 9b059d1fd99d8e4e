// dk-emulator: a stand-in for the traffic-light controller on UDP and a pseudo-terminal.

// lib
#include "Version.h"
#include "emulator/ControllerModel.h"
#include "emulator/FaultInjector.h"
#include "emulator/PtyFrontEnd.h"
#include "emulator/UdpFrontEnd.h"
#include "link/DecimalHostAddress.h"

// Qt
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

// Std
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
// Beyond this a second of the clock lasts less than a poll of the monitor needs.
constexpr double kMaxClockSpeed = 100000;

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

int Fail(const QString& text)
{
    std::fprintf(stderr, "dk-emulator: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dk-emulator"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(configvirm::kVersionText));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in for the traffic-light controller (ДК)."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The help gives every option's default: the guide and scripts rely on the ports.
    const auto option = [&parser](const char* name, const char* description,
                                  const char* value = nullptr, const char* fallback = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(description));
        if (value) {
            o.setValueName(QString::fromLatin1(value));
            if (fallback) {
                o.setDefaultValue(QString::fromLatin1(fallback));
                o.setDescription(o.description()
                                 + QStringLiteral(" (default: %1)").arg(QLatin1String(fallback)));
            }
        }
        parser.addOption(o);
        return o;
    };
    const auto bind =
        option("bind", "UDP address to listen on, every group decimal", "ADDRESS", "127.0.0.1");
    const auto udpPort = option("udp-port", "UDP port to listen on", "PORT", "11991");
    const auto replyPort =
        option("reply-port", "UDP port the answers go to (0: the sender's port)", "PORT", "11990");
    const auto pty = option(
        "pty",
        "serve a pseudo-terminal and make LINK a symbolic link to it (default: no serial link)",
        "LINK");
    const auto protocol =
        option("protocol", "flash command set: ring-aware or older", "SET", "ring-aware");
    const auto rings = option("rings", "4 answers \"get ver\", 1 does not", "N", "4");
    const auto journal = option("journal", "event records at start", "N", "10");
    const auto flash = option(
        "flash",
        "file that keeps the flash between runs (default: none, the flash and a loaded project "
        "end with the run)",
        "FILE");
    const auto log =
        option("log", "file that receives every command, one per line (default: no log)", "FILE");
    const auto drop = option("drop", "fraction of answers dropped", "P", "0");
    const auto corrupt =
        option("corrupt", "fraction of answers with one character changed", "P", "0");
    const auto delay = option("delay", "delay of every answer in milliseconds", "MS", "0");
    const auto seed = option("seed", "seed of the fault pattern", "S", "1");
    const auto baud =
        option("baud", "pace the serial link like a wire of this baud rate", "B", "0");
    const auto clock = option("clock", "the controller clock at start (default: the PC's time)",
                              "YYYY-MM-DDTHH:MM:SS");
    const auto speed =
        option("speed", "the controller clock runs K times faster (0 freezes it)", "K", "1");
    parser.process(app);

    bool ok = true;
    const auto number = [&](const QCommandLineOption& o, int low, int high) {
        bool valid = false;
        const int value = parser.value(o).toInt(&valid);
        if (!valid || value < low || value > high) {
            Fail(QStringLiteral("--%1 %2 is out of range %3..%4")
                     .arg(o.names().first(), parser.value(o))
                     .arg(low)
                     .arg(high));
            ok = false;
        }
        return value;
    };
    const auto fraction = [&](const QCommandLineOption& o) {
        bool valid = false;
        const double value = parser.value(o).toDouble(&valid);
        if (!valid || value < 0 || value > 1) {
            Fail(QStringLiteral("--%1 must be between 0 and 1").arg(o.names().first()));
            ok = false;
        }
        return value;
    };
    ControllerModel::Settings settings;
    const QString set = parser.value(protocol);
    if (set != QLatin1String("ring-aware") && set != QLatin1String("older"))
        return Fail(QStringLiteral("--protocol must be ring-aware or older"));
    settings.protocol = set == QLatin1String("older") ? ControllerModel::Protocol::Older
                                                      : ControllerModel::Protocol::RingAware;
    settings.rings = number(rings, 1, 4);
    if (settings.rings != 1 && settings.rings != 4)
        return Fail(QStringLiteral("--rings must be 4 or 1"));
    settings.journalRecords = number(journal, 0, 100000);
    FaultInjector::Settings faultSettings{fraction(drop), fraction(corrupt),
                                          number(delay, 0, 60000),
                                          static_cast<unsigned>(number(seed, 0, 2147483647))};
    const int port = number(udpPort, 0, 65535);
    const int reply = number(replyPort, 0, 65535);
    const int rate = number(baud, 0, 4000000);
    const QDateTime clockStart = parser.isSet(clock)
                                     ? QDateTime::fromString(parser.value(clock), Qt::ISODate)
                                     : QDateTime::currentDateTime();
    if (!clockStart.isValid()) {
        Fail(QStringLiteral("--clock %1 is not a date and time YYYY-MM-DDTHH:MM:SS")
                 .arg(parser.value(clock)));
        ok = false;
    }
    bool speedValid = false;
    const double clockSpeed = parser.value(speed).toDouble(&speedValid);
    if (!speedValid || clockSpeed < 0 || clockSpeed > kMaxClockSpeed) {
        Fail(QStringLiteral("--speed must be a number from 0 to %1").arg(kMaxClockSpeed));
        ok = false;
    }
    const QHostAddress bindAddress = DecimalHostAddress(parser.value(bind));
    if (bindAddress.isNull())
        return Fail(QStringLiteral("--bind %1 is not an address").arg(parser.value(bind)));
    if (!ok)
        return 2;

    ControllerModel model(settings);
    FaultInjector faults(faultSettings);
    QString error;
    if (parser.isSet(flash) && !model.flash().Attach(parser.value(flash), &error))
        return Fail(error);
    if (parser.isSet(log) && !model.AttachLog(parser.value(log), &error))
        return Fail(error);
    model.clock().Set(clockStart);
    model.clock().SetSpeed(clockSpeed);
    model.PowerOn();
    // The journal follows the running project even while nobody asks.
    QTimer follower;
    QObject::connect(&follower, &QTimer::timeout, [&model] { model.FollowClock(); });
    follower.start(1000);
    UdpFrontEnd udp(model, faults, static_cast<quint16>(reply));
    if (!udp.Bind(bindAddress, static_cast<quint16>(port), &error))
        return Fail(error);
    std::unique_ptr<PtyFrontEnd> serial;
    if (parser.isSet(pty)) {
        serial = std::make_unique<PtyFrontEnd>(model, faults, rate);
        if (!serial->Open(parser.value(pty), &error))
            return Fail(error);
    }

    // SIGINT and SIGTERM end the event loop, so that the symbolic link is removed.
    if (::pipe(g_signalPipe) == 0) {
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    std::fprintf(
        stderr, "dk-emulator: UDP %s:%u, answers to port %s%s%s\n",
        qPrintable(bindAddress.toString()), udp.localPort(),
        reply ? qPrintable(QString::number(reply)) : "of the sender", serial ? ", serial " : "",
        serial ? qPrintable(parser.value(pty) + QStringLiteral(" -> ") + serial->terminalPath())
               : "");
    return app.exec();
}
