// lib
#include "support/AppFixture.h"

// Qt
#include <QLabel>
#include <QStatusBar>
#include <QUdpSocket>

namespace {

// Another program holds the UDP receive port when the configurator starts.
class TakenPortTest : public AppFixture {
protected:
    // Binding to port 0 lets the system choose a free port, and holder keeps it taken for the
    // whole test. receivePort is set to that port, and the test then expects the configurator not
    // to be receiving.
    TakenPortTest()
    {
        EXPECT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
        receivePort = holder.localPort();
    }
    QUdpSocket holder;
};

// The status-bar label must name the held port and Ethernet, and the transport must report that it
// is not receiving.
TEST_F(TakenPortTest, TheConfiguratorStartsAndSaysEthernetAnswersCannotArrive)
{
    auto* status = find<QStatusBar>(windows->main(), "StatusBar1");
    auto* label = status->findChild<QLabel*>(QStringLiteral("LabelUdpStatus"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QString::number(receivePort)));
    EXPECT_TRUE(label->text().contains(QStringLiteral("Ethernet")));
    EXPECT_FALSE(transport->udpReceiving());
}

class MainWindowLinkTest : public AppFixture {};

TEST_F(MainWindowLinkTest, StartsWithTheLinkSettingsAndTheUdpEndpoints)
{
    EXPECT_TRUE(transport->udpReceiving());
    EXPECT_EQ(windows->main()->findChild<QLabel*>(QStringLiteral("LabelUdpStatus")), nullptr);
    EXPECT_TRUE(transport->activeLinkIsUdp()) << "defaults without config.str";
    EXPECT_EQ(transport->udpHost(), QHostAddress(QStringLiteral("169.254.16.1")));
}

// Opening a serial path that does not exist fails and shows exactly one critical box with only an
// OK button.
TEST_F(MainWindowLinkTest, APortThatCannotBeOpenedShowsTheMessageBox)
{
    transport->setActiveLinkUdp(false);
    EXPECT_FALSE(transport->OpenLink(tempPath("no-such-port")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Ошибка связи c ДК"));
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
}

} // namespace
