// lib
#include "CliRunner.h"
#include "support/EmulatorProcess.h"

// Qt
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUdpSocket>

namespace {

// One emulator and one temporary directory are shared by every test in the suite; they are created
// once and deleted after the last test, the emulator first.
class SendCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory must exist before the emulator, whose --pty path ttyDK lies inside it and
        // is opened by the serial test.
        dir = new QTemporaryDir;
        emulator =
            new EmulatorProcess({QStringLiteral("--pty"), dir->filePath(QStringLiteral("ttyDK")),
                                 QStringLiteral("--journal"), QStringLiteral("2")});
    }
    static void TearDownTestSuite()
    {
        delete emulator;
        delete dir;
    }

    // Base arguments to send over UDP to the shared emulator; tests append the command words.
    static QStringList Udp()
    {
        // The address is written with zero-padded octets, the same 15-character form the
        // config.str record below holds.
        return {QStringLiteral("send"), QStringLiteral("--udp"),
                QStringLiteral("127.000.000.001:%1").arg(emulator->port()),
                QStringLiteral("--local-port"), QStringLiteral("0")};
    }
    static QString Path(const char* name) { return dir->filePath(QString::fromLatin1(name)); }

    static inline QTemporaryDir* dir = nullptr;
    static inline EmulatorProcess* emulator = nullptr;
};

// Splits on single spaces only, so a literal must not hold doubled spaces or an argument
// containing a space.
QStringList Words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

TEST_F(SendCliTest, PrintsTheAnswerTextDecodedFromWindows1251)
{
    auto result = RunCli(Udp() + Words("get ver"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("1.1.0\n"));

    // The event text is Cyrillic and only reads correctly if the answer is decoded from
    // Windows-1251 before it is printed.
    result = RunCli(Udp() + Words("event get 1"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("Включение питания")))
        << result.out.toStdString();
}

TEST_F(SendCliTest, AnAnswerWithoutTheMarkerExits4)
{
    const auto result = RunCli(
        Udp()
        + QStringList{QStringLiteral("--attempts"), QStringLiteral("2"), QStringLiteral("bogus")});
    // Exit 4: the emulator answered, but without the success marker; the answer is still printed
    // on stdout.
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.out, QStringLiteral("ERROR: unknown command\n"));
}

TEST_F(SendCliTest, ACharacterWindows1251CannotHoldIsRefusedByName)
{
    // Each case pairs a command word with text the refusal must contain: the character and its
    // code point, or for a longer word the first character that cannot be encoded.
    const struct {
        QString word;
        QString named;
    } cases[] = {
        {QStringLiteral("漢"), QStringLiteral("\"漢\" (U+6f22)")},
        {QStringLiteral("a€b😀"), QStringLiteral("U+1f600")}, // the euro sign is in Windows-1251
    };
    for (const auto& c : cases) {
        const auto result = RunCli(Udp() + QStringList{QStringLiteral("echo"), c.word});
        EXPECT_EQ(result.exitCode, 2) << c.word.toStdString();
        EXPECT_TRUE(result.err.contains(c.named)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // The euro sign encodes, so the command goes out; exit 4 comes from the emulator's unmarked
    // answer, not from encoding.
    EXPECT_EQ(RunCli(Udp() + QStringList{QStringLiteral("get"), QStringLiteral("ver€")}).exitCode,
              4)
        << "a character Windows-1251 holds goes out";
}

TEST_F(SendCliTest, ACommandThatCannotBeSentIsReportedAndExits1)
{
    struct Case {
        const char* name;
        QString destination;
        QString command;
    };
    const QString emulatorAddress = QStringLiteral("127.000.000.001:%1").arg(emulator->port());
    // Neither reaches the emulator: 70000 bytes exceeds the largest UDP payload, and port 0 is no
    // destination; both must exit 1 with "could not be sent".
    const Case cases[] = {
        {"larger than a datagram", emulatorAddress, QString(70000, QLatin1Char('x'))},
        {"port 0", QStringLiteral("127.000.000.001:0"), QStringLiteral("get ver")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result =
            RunCli({QStringLiteral("send"), QStringLiteral("--udp"), c.destination,
                    QStringLiteral("--local-port"), QStringLiteral("0"), c.command});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("could not be sent: ")))
            << result.err.toStdString();
    }
}

TEST_F(SendCliTest, SerialLinkByOptionAndAPortThatCannotBeOpened)
{
    // ttyDK is the emulator's pseudo-terminal from SetUpTestSuite; its answer to "get info" starts
    // with dk-emulator.
    auto result = RunCli({QStringLiteral("send"), QStringLiteral("--serial"), Path("ttyDK"),
                          QStringLiteral("get"), QStringLiteral("info")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("dk-emulator")));

    // A path with no device behind it cannot be opened: exit 1, with the link-settings message on
    // stderr.
    result = RunCli({QStringLiteral("send"), QStringLiteral("--serial"), Path("no-such-port"),
                     QStringLiteral("test"), QStringLiteral("1")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("Проверьте настройки связи!")))
        << result.err.toStdString();
}

TEST_F(SendCliTest, TheLinkComesFromConfigStrInTheCurrentDirectory)
{
    QTemporaryDir work;
    // A 31-byte config.str record: bytes 0 and 1 set to 1, the address at bytes 3..17, and the
    // port at 23..24 low byte first.
    QByteArray record(31, '\0');
    record[0] = 1;
    record[1] = 1;
    record.replace(3, 15, "127.000.000.001");
    const quint16 port = emulator->port();
    record[23] = char(port & 0xFF);
    record[24] = char(port >> 8);
    QFile file(work.filePath(QStringLiteral("config.str")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record);
    file.close();
    // The second argument runs the CLI in `work`; with neither --udp nor --serial the link must
    // come from config.str there, and exit 0 shows it reached the emulator.
    const auto result = RunCli(Words("send --local-port 0 test 1"), work.path());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

TEST_F(SendCliTest, UsageAndATakenLocalPort)
{
    // Each is a usage error: no command, zero attempts, a local port above 65535, an address
    // without a port, both links at once, and an unknown option.
    for (const char* args :
         {"send", "send --attempts 0 get ver", "send --local-port 70000 get ver",
          "send --udp 127.0.0.1 get ver", "send --udp 127.0.0.1:11991 --serial /dev/null x",
          "send --bogus 1 get ver"})
        EXPECT_EQ(RunCli(Words(args)).exitCode, 2) << args;

    // Holding a port on all IPv4 addresses makes the CLI's bind to it fail, which is exit 1 with
    // "cannot be received", not a usage error.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    // mid(0, 3) keeps "send --udp address" and drops Udp()'s own --local-port 0.
    const auto result =
        RunCli(Udp().mid(0, 3)
               + QStringList{QStringLiteral("--local-port"), QString::number(holder.localPort()),
                             QStringLiteral("get"), QStringLiteral("ver")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot be received")));
}

} // namespace
