// lib
#include "fleet/FleetRunner.h"
#include "fleet/FleetActions.h"
#include "support/EmulatorProcess.h"

// Qt
#include <QDir>
#include <QUdpSocket>

// Std
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

fleet::InventoryEntry Entry(const char* name, const QString& link)
{
    fleet::InventoryEntry entry;
    entry.name = name;
    entry.link = *fleet::ParseControllerLink(link.toStdString());
    return entry;
}

QString UdpLink(quint16 port)
{
    return QStringLiteral("udp:127.0.0.1:%1").arg(port);
}

FleetRunner Runner(int jobs, quint16 localPort = 0)
{
    FleetRunner::Options options;
    options.jobs = jobs;
    options.localPort = localPort;
    return FleetRunner(options);
}

std::vector<std::string> Names(const std::vector<FleetResult>& results)
{
    std::vector<std::string> names;
    for (const auto& result : results)
        names.push_back(result.entry.name);
    return names;
}

TEST(FleetRunnerTest, ADeadControllerHoldsUpNoOther)
{
    EmulatorProcess first;
    EmulatorProcess second;
    EmulatorProcess stopped;
    const quint16 deadPort = stopped.port();
    stopped.Stop();
    const std::vector<fleet::InventoryEntry> entries{Entry("dead", UdpLink(deadPort)),
                                                     Entry("first", UdpLink(first.port())),
                                                     Entry("second", UdpLink(second.port()))};
    std::vector<FleetResult> finished;
    const auto results = Runner(3).Run(
        entries, PingAction(), [&](const FleetResult& result) { finished.push_back(result); });

    EXPECT_EQ(Names(results), (std::vector<std::string>{"dead", "first", "second"}));
    EXPECT_EQ(results[0].outcome.status, FleetStatus::Failed);
    EXPECT_EQ(results[1].outcome.status, FleetStatus::Ok);
    EXPECT_EQ(results[2].outcome.status, FleetStatus::Ok);
    // The sound ones were final while the dead one still waited for its answers.
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished.back().entry.name, "dead");

    // One at a time, each result is told in the inventory's order.
    finished.clear();
    const auto oneByOne = Runner(1).Run(
        entries, PingAction(), [&](const FleetResult& result) { finished.push_back(result); });
    EXPECT_EQ(Names(finished), (std::vector<std::string>{"dead", "first", "second"}));
    EXPECT_EQ(oneByOne[1].outcome.status, FleetStatus::Ok);
}

// The controller a link reaches, as "udp:A.B.C.D:PORT" or "serial:PATH" in their plainest
// spelling.
std::string ControllerReached(const fleet::ControllerLink& link)
{
    if (!link.udp)
        return "serial:" + QDir::cleanPath(QString::fromStdString(link.device)).toStdString();
    return "udp:" + std::to_string(link.address[0]) + '.' + std::to_string(link.address[1]) + '.'
           + std::to_string(link.address[2]) + '.' + std::to_string(link.address[3]) + ':'
           + std::to_string(link.port);
}

// Counts the actions running on each resource and lets those that should overlap wait for each
// other (a run one after the other would never meet).
class Meeting {
public:
    explicit Meeting(int expected)
        : m_expected(expected)
    {
    }

    FleetOutcome Attend(const FleetController& controller)
    {
        std::unique_lock lock(m_mutex);
        const std::string link = ControllerReached(controller.entry.link);
        m_maxOnLink[link] = std::max(m_maxOnLink[link], ++m_onLink[link]);
        ++m_arrived;
        m_changed.notify_all();
        const bool met = m_changed.wait_for(lock, std::chrono::seconds(5),
                                            [this] { return m_arrived >= m_expected; });
        --m_onLink[link];
        return {met ? FleetStatus::Ok : FleetStatus::Failed, {}, Json::object()};
    }

    [[nodiscard]] int maxOnLink(const std::string& link) { return m_maxOnLink[link]; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_expected;
    int m_arrived = 0;
    std::map<std::string, int> m_onLink;
    std::map<std::string, int> m_maxOnLink;
};

TEST(FleetRunnerTest, RowsOnOneDeviceOrOneControllerRunOneAfterTheOther)
{
    // Three lanes meet: the device /dev/a, the device /dev/b and the controller at port 2000;
    // the later rows of each lane wait for the one before, however the row spells the link.
    const std::vector<fleet::InventoryEntry> entries{
        Entry("a1", QStringLiteral("serial:/dev/a")),
        Entry("b", QStringLiteral("serial:/dev/b")),
        Entry("a2", QStringLiteral("serial:/dev/a")),
        Entry("a3", QStringLiteral("serial:/dev//./a")),
        Entry("u1", UdpLink(2000)),
        Entry("u2", UdpLink(2000)),
        Entry("u3", QStringLiteral("udp:127.000.000.001:2000"))};
    Meeting meeting(3);
    const auto results = Runner(8).Run(
        entries, [&](FleetController& controller) { return meeting.Attend(controller); });
    for (const auto& result : results)
        EXPECT_EQ(result.outcome.status, FleetStatus::Ok) << result.entry.name;
    EXPECT_EQ(meeting.maxOnLink("serial:/dev/a"), 1);
    EXPECT_EQ(meeting.maxOnLink("udp:127.0.0.1:2000"), 1);
}

TEST(FleetRunnerTest, AFixedLocalPortTakesOneUdpControllerAtATime)
{
    const std::vector<fleet::InventoryEntry> entries{Entry("u1", UdpLink(2001)),
                                                     Entry("u2", UdpLink(2002)),
                                                     Entry("s", QStringLiteral("serial:/dev/s"))};
    // The serial row and one UDP row meet; the UDP rows never run together.
    Meeting meeting(2);
    std::atomic<int> udpRunning = 0;
    std::atomic<int> udpMost = 0;
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 freePort = probe.localPort();
    probe.close();
    const auto results = Runner(8, freePort).Run(entries, [&](FleetController& controller) {
        const bool udp = controller.entry.link.udp;
        if (udp)
            udpMost = std::max(udpMost.load(), ++udpRunning);
        const auto outcome = meeting.Attend(controller);
        if (udp)
            --udpRunning;
        return outcome;
    });
    EXPECT_EQ(udpMost, 1);
    EXPECT_EQ(results[0].outcome.status, FleetStatus::Ok);
    EXPECT_EQ(results[2].outcome.status, FleetStatus::Ok);
}

} // namespace
