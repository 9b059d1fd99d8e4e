// The transfer engine against a controller whose every answer the fuzzer may lose, damage or
// replace, and whose buttons it may press in the middle of a command.

// lib
#include "controller/AnswerText.h"
#include "controller/CommandLink.h"
#include "controller/ProjectTransfer.h"
#include "machine/ControllerModel.h"
#include "model/ProjectStore.h"
#include "qt/ByteView.h"

// Std
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

namespace {

enum class Fate : std::uint8_t {
    Lost,
    Intact,
    OneCharacterChanged,
    Shortened,
    Lengthened,
    Replaced,
    UploadPressed, // the button of a load, pressed while this command waits
    DownloadPressed,
    kMaxValue = DownloadPressed,
};

// The emulator's controller behind the command link; the fuzzer decides what becomes of each
// of its answers.
class FuzzedLink final : public CommandLink {
public:
    FuzzedLink(ControllerModel& controller, FuzzedDataProvider& input)
        : m_controller(controller),
          m_input(input)
    {
    }
    ProjectTransfer* engine = nullptr;

    bool OpenLink(const QString&) override { return m_input.ConsumeIntegralInRange(0, 15) != 0; }
    void CloseSerialPort() override {}
    bool SendCommandRetry(const QByteArray& text, int attempts) override
    {
        for (int i = 0; i < attempts; ++i)
            if (SendOnce(text))
                return true;
        return false;
    }
    [[nodiscard]] QByteArray answerText() const override { return m_answer; }

private:
    bool SendOnce(const QByteArray& text)
    {
        QByteArray answer = m_controller.Execute(text);
        const auto result = SuccessResultStart(AsStringView(answer));
        bool success = result.has_value();
        answer.remove(0, static_cast<qsizetype>(result.value_or(0)));
        // An exhausted input loses every answer, so that each transfer comes to its end.
        switch (m_input.remaining_bytes() ? m_input.ConsumeEnum<Fate>() : Fate::Lost) {
        case Fate::Lost:
            success = false;
            break;
        case Fate::Intact:
            break;
        case Fate::OneCharacterChanged:
            if (!answer.isEmpty())
                answer[m_input.ConsumeIntegralInRange<qsizetype>(0, answer.size() - 1)] =
                    m_input.ConsumeIntegral<char>();
            break;
        case Fate::Shortened:
            answer.chop(m_input.ConsumeIntegralInRange(1, 3));
            break;
        case Fate::Lengthened:
            answer.append(QByteArray(m_input.ConsumeIntegralInRange(1, 3), '\r'));
            break;
        case Fate::Replaced:
            answer = QByteArray::fromStdString(m_input.ConsumeRandomLengthString(2100));
            success = m_input.ConsumeBool();
            break;
        case Fate::UploadPressed:
            engine->UploadProject();
            break;
        case Fate::DownloadPressed:
            engine->DownloadProject();
            break;
        }
        m_answer = answer;
        return success;
    }

    ControllerModel& m_controller;
    FuzzedDataProvider& m_input;
    QByteArray m_answer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    ControllerModel::Settings settings;
    settings.protocol = input.ConsumeBool() ? ControllerModel::Protocol::Older
                                            : ControllerModel::Protocol::RingAware;
    settings.rings = input.ConsumeBool() ? 1 : 4;
    settings.journalRecords = 0;
    ControllerModel controller(settings);

    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    store->setRingCount(input.ConsumeIntegralInRange(1, 4));
    // The controller holds the new project's rings as a load leaves them, up to a chosen ring.
    const int ringsInController = input.ConsumeIntegralInRange(0, 4);
    for (int ring = 0; ring < ringsInController; ++ring) {
        RingImage image = store->slot(ring);
        StampRingFrame(image, true);
        controller.flash().WriteRing(ring, image);
    }

    FuzzedLink link(controller, input);
    SilentTransferFeedback feedback(input.ConsumeBool());
    ProjectTransfer engine(link, *store, feedback);
    link.engine = &engine;
    if (input.ConsumeBool())
        engine.UploadProject();
    else
        engine.DownloadProject();
    (void)store->ProjectFileBytes();
    return 0;
}
