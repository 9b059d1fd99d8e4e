// The controller's output in hostile pieces: serial pieces and datagrams in any order and size,
// the link switching between them, and everything read from the answers that results.

// lib
#include "controller/AnswerText.h"
#include "controller/CommandTransport.h"
#include "controller/SerialLines.h"
#include "controller/TransferPlan.h"
#include "qt/ByteView.h"

// Std
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

enum class Step : std::uint8_t {
    SerialPiece,
    Datagram,
    DatagramFromAnotherHost,
    LinkChanges,
    kMaxValue = LinkChanges,
};

// Everything the configurator reads from an answer text.
void ReadAnswer(CommandTransport& transport, const QByteArray& answer)
{
    transport.ParseAnswerMap(answer);
    (void)transport.answerMap().value("WORK");
    std::array<std::uint8_t, layout::flash::kPacketSize> packet{};
    (void)transfer::ReadAnswerFits(AsStringView(answer), packet.size());
    (void)FromHexText(AsStringView(answer), packet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Port 0 and no settings file: nothing is bound or read, the handlers are driven directly.
    CommandTransport transport(0, QString());
    const QHostAddress controller = transport.udpHost();
    const QHostAddress stranger(QStringLiteral("192.0.2.7"));
    // The serial lines must not depend on where the reads cut the characters.
    SerialLines piecewise;
    std::vector<std::string> piecewiseLines;
    std::string stream;
    while (input.remaining_bytes() > 0) {
        const auto step = input.ConsumeEnum<Step>();
        const auto piece = input.ConsumeRandomLengthString(3 * CommandTransport::kMaxPiece);
        const QByteArray bytes(piece.data(), static_cast<qsizetype>(piece.size()));
        switch (step) {
        case Step::SerialPiece: {
            transport.OnSerialReceived(bytes);
            const auto truncated = piece.substr(0, CommandTransport::kMaxPiece);
            stream += truncated;
            for (auto& line : piecewise.Add(truncated))
                piecewiseLines.push_back(std::move(line));
            break;
        }
        case Step::Datagram:
            transport.OnDatagramReceived(bytes, controller, transport.udpPort());
            break;
        case Step::DatagramFromAnotherHost:
            transport.OnDatagramReceived(bytes, stranger, transport.udpPort());
            break;
        case Step::LinkChanges:
            transport.setActiveLinkUdp(!transport.activeLinkIsUdp());
            break;
        }
        ReadAnswer(transport, transport.answerText());
        ReadAnswer(transport, bytes);
    }
    SerialLines whole;
    if (whole.Add(stream) != piecewiseLines)
        std::abort();
    (void)SplitAnswerFields(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
