/*
 * Runs one action over the inventory rows on a thread pool and collects one result per row in the
 * inventory's order. Lanes groups row indices by the resource each row needs; Run starts one pool
 * task per lane, and each task runs its rows in order through RunOne. Each result is written into
 * its own slot of a vector sized in advance, while progress reports are serialized under a mutex.
 * RunOne gives each row a new transport and a pinned link, resolves the project path, calls the
 * action, closes the serial port, and prefixes any transport reports to a result that is not Ok.
 */
#include "fleet/FleetRunner.h"

// lib
#include "controller/PinnedPortLink.h"
#include "controller/SerialDevice.h"

// Qt
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>

// Std
#include <map>
#include <mutex>

namespace {

// The dotted address is used both as the UDP destination and as part of the lane key.
QString AddressText(const fleet::ControllerLink& link)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(link.address[0])
        .arg(link.address[1])
        .arg(link.address[2])
        .arg(link.address[3]);
}

// The controller a link reaches, whatever the row's spelling: "127.000.000.001" is 127.0.0.1,
// and a device is the file it names at the end of its links.
QString ControllerOf(const fleet::ControllerLink& link)
{
    // The port is part of the key, so one address reached on two ports gives two lanes.
    if (link.udp)
        return QStringLiteral("udp:%1:%2").arg(AddressText(link)).arg(link.port);
    const QFileInfo device(SerialDevice(QString::fromStdString(link.device)));
    // canonicalFilePath resolves symbolic links and is empty for a file that does not exist. A
    // missing device is then keyed by its cleaned absolute path, so two spellings of it still
    // match.
    const QString canonical = device.canonicalFilePath();
    return QStringLiteral("serial:")
           + (canonical.isEmpty() ? QDir::cleanPath(device.absoluteFilePath()) : canonical);
}

// What the transport told the user, kept for the row's detail.
QString JoinedReports(const QStringList& reports)
{
    // Reports are joined with "; " and newlines flattened, so they fit the one-line detail.
    return reports.join(QStringLiteral("; ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QString StatusWord(FleetStatus status)
{
    switch (status) {
    case FleetStatus::Ok:
        return QStringLiteral("ok");
    case FleetStatus::Differs:
        return QStringLiteral("differs");
    case FleetStatus::Refused:
        return QStringLiteral("refused");
    // Failed, and any other value, is shown as "failed".
    default:
        return QStringLiteral("failed");
    }
}

std::vector<FleetResult> FleetRunner::Run(const std::vector<fleet::InventoryEntry>& entries,
                                          const Action& action, const Progress& progress) const
{
    // Each index is written by exactly one lane, so results needs no lock.
    std::vector<FleetResult> results(entries.size());
    std::mutex progressMutex;
    QThreadPool pool;
    // A jobs value below 1 is raised to 1, so the pool can always start a lane.
    pool.setMaxThreadCount(std::max(m_options.jobs, 1));
    for (const auto& lane : Lanes(entries)) {
        // The task captures the locals by reference and copies its lane. waitForDone below keeps
        // those locals alive until every task has ended.
        pool.start([&, lane] {
            for (const std::size_t index : lane) {
                results[index] = RunOne(entries[index], action);
                if (progress) {
                    const std::lock_guard lock(progressMutex);
                    progress(results[index]);
                }
            }
        });
    }
    pool.waitForDone();
    return results;
}

std::vector<std::vector<std::size_t>>
FleetRunner::Lanes(const std::vector<fleet::InventoryEntry>& entries) const
{
    std::vector<std::vector<std::size_t>> lanes;
    std::map<QString, std::size_t> laneOfResource;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& link = entries[i].link;
        // One fixed local port receives for one controller at a time; rows that name one
        // controller twice would otherwise mix two loads in it, or split its journal.
        const QString resource =
            link.udp && m_options.localPort != 0 ? QStringLiteral("udp") : ControllerOf(link);
        // Lanes come in the order their key first appears, and rows within a lane keep the
        // inventory's order. For example, rows on ttyUSB0, on a UDP address, and on ttyUSB0 again,
        // with localPort 0, give the lanes [0,2] and [1].
        const auto [at, added] = laneOfResource.emplace(resource, lanes.size());
        if (added)
            lanes.emplace_back();
        lanes[at->second].push_back(i);
    }
    return lanes;
}

FleetResult FleetRunner::RunOne(const fleet::InventoryEntry& entry, const Action& action) const
{
    FleetResult result;
    result.entry = entry;
    QElapsedTimer clock;
    clock.start();
    // Each row has its own transport. With localPort 0 each one gets a free local port of its own.
    CommandTransport transport(m_options.localPort, QString());
    QStringList reports;
    // Link errors are collected, not shown, and end up in the detail of a failed row.
    QObject::connect(&transport, &CommandTransport::linkError,
                     [&reports](const QString& caption, const QString& text) {
                         reports << caption + QStringLiteral(": ") + text;
                     });
    const auto& link = entry.link;
    transport.setActiveLinkUdp(link.udp);
    if (link.udp) {
        transport.SetUdpDestination(AddressText(link), link.port);
        // The outcome still has its default Failed status, so only the detail and the time need
        // filling.
        if (!transport.StartUdp()) {
            result.outcome.detail = QStringLiteral("UDP port %1: %2")
                                        .arg(m_options.localPort)
                                        .arg(transport.udpError());
            result.elapsedMs = clock.elapsed();
            return result;
        }
    }
    PinnedPortLink pinned(transport, QString::fromStdString(link.device));
    // A row without a project gives an empty path, which the actions report as naming no project.
    const QString project =
        entry.project.empty()
            ? QString()
            : QDir(m_options.inventoryFolder).filePath(QString::fromStdString(entry.project));
    FleetController controller{entry, project, pinned};
    result.outcome = action(controller);
    // The serial port is closed whatever the outcome, before the next row of the lane uses the
    // device.
    pinned.CloseSerialPort();
    // Reports are added only to a row that is not Ok, placed ahead of the action's own detail.
    if (result.outcome.status != FleetStatus::Ok && !reports.isEmpty())
        result.outcome.detail =
            JoinedReports(reports)
            + (result.outcome.detail.isEmpty() ? QString() : QStringLiteral("; "))
            + result.outcome.detail;
    result.elapsedMs = clock.elapsed();
    return result;
}
