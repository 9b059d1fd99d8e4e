#include "controller/ProjectTransfer.h"

// lib
#include "controller/AnswerText.h"
#include "controller/CommandLink.h"
#include "controller/LoadChecks.h"
#include "model/ProjectStore.h"
#include "qt/ByteView.h"
#include "qt/Cp1251.h"
#include "safety/Verifier.h"

// Qt
#include <QCoreApplication>

// Std
#include <algorithm>
#include <utility>

using transfer::Block;
using transfer::FlashProtocol;

namespace {

const QString kRingsHyphens(33, QLatin1Char('-'));
const QString kReadHyphens(43, QLatin1Char('-'));

QString Numbered(const char* text, int number)
{
    return QString::fromUtf8(text) + QString::number(number);
}

} // namespace

ProjectTransfer::ProjectTransfer(CommandLink& link, ProjectStore& store, TransferFeedback& feedback)
    : m_link(link),
      m_store(&store),
      m_feedback(feedback)
{
}

ProjectTransfer::ProjectTransfer(CommandLink& link, TransferFeedback& feedback)
    : m_link(link),
      m_store(nullptr),
      m_feedback(feedback)
{
}

bool ProjectTransfer::Send(const std::string& command)
{
    const bool accepted = m_link.SendCommandRetry(QByteArray::fromStdString(command), 1);
    QCoreApplication::processEvents();
    return accepted;
}

void ProjectTransfer::SetUploadRunning(bool running)
{
    m_uploadRunning = running;
    m_feedback.RunningChanged();
}

void ProjectTransfer::SetDownloadRunning(bool running)
{
    m_downloadRunning = running;
    m_feedback.RunningChanged();
}

void ProjectTransfer::EndTransfer()
{
    m_active = false;
    m_uploadRunning = false;
    m_downloadRunning = false;
    m_feedback.RunningChanged();
    m_feedback.SetStatusText({});
}

void ProjectTransfer::ProgressSteps(int steps)
{
    for (int i = 0; i < steps; ++i)
        m_feedback.SetProgress(m_progress.Step());
}

void ProjectTransfer::RecordEdit(const std::function<void()>& edit)
{
    if (m_recordEdit)
        m_recordEdit(QStringLiteral("Загрузка в ДК"), edit);
    else
        edit();
}

layout::ConstBytes ProjectTransfer::SentRing(int ring) const
{
    return layout::ConstBytes(m_sent).subspan(layout::kRingImageSize * ring,
                                              layout::kRingImageSize);
}

void ProjectTransfer::LogAccepted(int attempt)
{
    // The attempt that got through: on a slow or lossy link the log shows where the time went.
    m_feedback.AddPacketLine(Numbered("Попытка № ", attempt + 1) + QStringLiteral(" - OK"));
}

FlashProtocol ProjectTransfer::DetectFlashProtocol()
{
    for (int attempt = 0; attempt < transfer::kProbeAttempts; ++attempt) {
        if (!TransferRunning())
            return FlashProtocol::Unknown;
        if (Send(transfer::kProbeRingAware))
            return FlashProtocol::RingAware;
        m_feedback.AddPacketLine(FromCp1251(m_link.answerText()));
    }
    for (int attempt = 0; attempt < transfer::kProbeAttempts; ++attempt)
        if (Send(transfer::kProbeOlder))
            return FlashProtocol::Older;
    m_feedback.AddStatusLine(QStringLiteral("Не определена версия ДК!!!"));
    return FlashProtocol::Unknown;
}

bool ProjectTransfer::WriteBlock(Block block, int ring, layout::ConstBytes bytes)
{
    for (int i = 0; i < transfer::PacketCount(block); ++i) {
        const auto packet = transfer::PacketAt(block, i);
        m_feedback.AddPacketLine(Numbered("Пакет №=", i + 1));
        const std::string command = transfer::WriteCommand(
            m_protocol, block, ring, packet.offset, bytes.subspan(packet.offset, packet.count));
        int attempt = 0;
        for (; attempt < transfer::Attempts(block); ++attempt) {
            if (!m_uploadRunning)
                return false;
            if (Send(command))
                break;
        }
        if (attempt == transfer::Attempts(block))
            return false;
        LogAccepted(attempt);
        ProgressSteps(1);
    }
    return true;
}

void ProjectTransfer::WriteRing(int ring)
{
    const auto image = SentRing(ring);
    m_projectPart = false;
    m_programsPart = false;
    if (!WriteBlock(Block::Project, ring, image.first(layout::kProjectBlockSize)))
        return;
    m_projectPart = true;
    if (!WriteBlock(Block::Programs, ring, image.subspan(layout::kProjectBlockSize)))
        return;
    m_programsPart = true;
}

bool ProjectTransfer::WriteZeroPacket(Block block, int ring, int attempts)
{
    const std::string command = transfer::EraseCommand(block, ring);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (Send(command)) {
            LogAccepted(attempt);
            ProgressSteps(1);
            return true;
        }
    }
    return false;
}

void ProjectTransfer::EraseRing(int ring)
{
    m_projectPart = false;
    m_programsPart = false;
    // The older command set addresses a single ring: any zero packet it could send would land
    // on the ring just loaded. Nothing is sent, and the erase fails.
    if (m_protocol == FlashProtocol::RingAware) {
        m_projectPart = WriteZeroPacket(Block::Project, ring, transfer::kProjectAttempts);
        WriteZeroPacket(Block::Programs, ring, transfer::kProgramsAttempts);
    }
    // The erase is judged by the project block alone: its zero packet already makes the ring
    // fail the controller's checksum.
    m_programsPart = true;
}

bool ProjectTransfer::ReadBlock(Block block, int ring, layout::Bytes destination)
{
    const int firstPacket = block == Block::Project ? 0 : layout::flash::kProjectPackets;
    for (int i = 0; i < transfer::PacketCount(block); ++i) {
        if (block == Block::Programs && !TransferRunning())
            return false;
        const auto packet = transfer::PacketAt(block, i);
        m_feedback.AddPacketLine(Numbered("Пакет №=", i + 1));
        const auto attempt =
            ReadPacket(block, ring, packet, destination.subspan(packet.offset, packet.count));
        if (!attempt)
            return false;
        LogAccepted(*attempt);
        // A load's read-back has its own step per packet in the load's progress.
        ProgressSteps(m_uploadRunning ? 1 : transfer::ReadProgressSteps(ring, firstPacket + i));
    }
    return true;
}

std::optional<int> ProjectTransfer::ReadPacket(Block block, int ring,
                                               const transfer::Packet& packet, layout::Bytes bytes)
{
    const std::string command = transfer::ReadCommand(m_protocol, block, ring, packet);
    bool askedAgain = false;
    for (int attempt = 0; attempt < transfer::Attempts(block); ++attempt) {
        if (!TransferRunning())
            return std::nullopt;
        if (!Send(command))
            continue;
        const QByteArray answer = m_link.answerText();
        if (!transfer::ReadAnswerFits(AsStringView(answer), packet.count))
            continue;
        // A copy of the previous read's answer, made on the way and come after this read went
        // out, fits this read as well. Asked again, the controller answers this read itself: the
        // same bytes once more are then this packet's own (an erased stretch reads the same).
        if (answer == m_lastReadAnswer && !std::exchange(askedAgain, true))
            continue;
        m_lastReadAnswer = answer;
        FromHexText(AsStringView(answer), bytes);
        return attempt;
    }
    return std::nullopt;
}

void ProjectTransfer::ReadRing(int ring)
{
    m_projectPart = false;
    m_programsPart = false;
    // No byte of the ring read before may pass for a byte of this one. Made here, since an
    // engine that only reads seals never needs the image.
    m_received = std::make_unique<RingImage>();
    if (!ReadBlock(Block::Project, ring, m_received->project))
        return;
    m_projectPart = true;
    if (!ReadBlock(Block::Programs, ring, m_received->programs))
        return;
    m_programsPart = true;
}

bool ProjectTransfer::ReadRingTwiceIfNeeded(int ring, const std::function<bool()>& sound)
{
    // A late copy of an answer, taken on the way for a later packet that reads alike, spoils one
    // pass over a ring the controller holds sound; the next pass reads it without that copy. A
    // ring that reads unsound twice is judged as read.
    for (int pass = 0;; ++pass) {
        ReadRing(ring);
        if (!m_projectPart || !m_programsPart)
            return false;
        if (sound() || pass == 1 || !TransferRunning())
            return true;
        m_feedback.AddStatusLine(
            QStringLiteral("Кольцо %1 прочитано с ошибкой, читаем ещё раз.").arg(ring + 1));
    }
}

bool ProjectTransfer::ReceivedHoldsProject() const
{
    // A ring a load erased, or a chip never written, carries no length a load stamps.
    return layout::ReadU16(m_received->project, layout::project::kBlockLength)
           == layout::project::kBlockLengthValue;
}

ProjectTransfer::UploadResult ProjectTransfer::UploadProject()
{
    Q_ASSERT(m_store);
    m_feedback.SetProgress(0);
    // Every press, a cancel too, blanks the spare records in the live project as loads always
    // have; the bytes sent get their blank records from their own staged copy.
    RecordEdit([this] { m_store->BlankSpareDirections(); });
    if (m_uploadRunning) {
        SetUploadRunning(false);
        m_feedback.AddStatusLine(QStringLiteral("Операция прервана!"));
        return UploadResult::Ignored;
    }
    if (m_active)
        return UploadResult::Ignored;
    m_active = true;
    SetUploadRunning(true);
    const UploadResult result = RunUpload();
    EndTransfer();
    return result;
}

bool ProjectTransfer::SafetyVerified()
{
    // Enough lines to see what is wrong; a project with more findings is checked in the window.
    constexpr std::size_t kListedFindings = 20;
    const auto findings = VerifyProject(*m_store);
    if (findings.empty())
        return true;
    const QString list = QString::fromStdString(FindingListText(findings, kListedFindings));
    if (HasErrors(findings)) {
        m_feedback.Notify(TransferNotice::Refused, QStringLiteral("Отменено!"),
                          QStringLiteral("Проверка безопасности нашла ошибки, проект не "
                                         "загружен:\n")
                              + list);
        return false;
    }
    return m_feedback.AskLoadWithWarnings(
        QStringLiteral("Проверка безопасности"),
        QStringLiteral("Проверка безопасности нашла предупреждения:\n") + list
            + QStringLiteral("Загрузить проект в ДК?"));
}

ProjectTransfer::UploadResult ProjectTransfer::RunUpload()
{
    if (const auto refusal = LoadRefusalText(*m_store)) {
        m_feedback.Notify(TransferNotice::Refused, QStringLiteral("Отменено!"),
                          QString::fromStdString(*refusal));
        return UploadResult::Refused;
    }
    if (!SafetyVerified())
        return UploadResult::Refused;
    m_feedback.ClearStatusLog();
    m_feedback.StopMonitor();
    if (!m_link.OpenLink())
        return UploadResult::Failed;

    m_protocol = DetectFlashProtocol();
    if (m_protocol == FlashProtocol::Unknown) {
        const QString text = QStringLiteral("ДК не отвечает!");
        m_feedback.AddStatusLine(text);
        m_feedback.Notify(TransferNotice::Failure, QStringLiteral("Ошибка!"), text);
        return UploadResult::Failed;
    }
    int ringsToProcess = layout::kMaxRings;
    switch (AskRingSupport()) {
    case RingSupport::Rings:
        break;
    case RingSupport::NoRings:
        if (!m_feedback.AskLoadOneRing(
                QStringLiteral("Версия меньше 1.1.0 !"),
                QStringLiteral("Не поддерживаются кольца. Грузим 1 кольцо?")))
            return UploadResult::Failed;
        ringsToProcess = 1;
        break;
    case RingSupport::Silent: {
        // Loading ring 1 alone would leave rings 2 to 4 of an older project in the controller.
        const QString text = QStringLiteral("ДК не ответил на \"get ver\": не известно, сколько "
                                            "колец он хранит. Проект не загружен.");
        m_feedback.AddStatusLine(text);
        m_feedback.Notify(TransferNotice::Failure, QStringLiteral("Ошибка!"), text);
        return UploadResult::Failed;
    }
    }
    RecordEdit([this] { m_store->StoreCurrentRing(); });
    m_sent = ProjectBytesAsSaved(*m_store, true);
    m_feedback.SetStatusText(QStringLiteral("Загрузка..."));

    const int ringCount = m_store->ringCount();
    const int ringsLoaded = std::min(ringCount, ringsToProcess);
    const int ringsErased = std::max(ringsToProcess - ringCount, 0);
    m_progress.Reset(
        layout::flash::kRingPackets * ringCount + 2 * ringsErased
        + (m_verifyLoad ? layout::flash::kRingPackets * ringsLoaded + ringsErased : 0));
    if (!m_verifyLoad)
        m_feedback.AddStatusLine(QStringLiteral("Внимание: загрузка не проверяется чтением из "
                                                "ДК, ошибка связи может остаться незамеченной!"));
    int done = 0;
    for (int j = 0; j < ringsToProcess; ++j) {
        if (j < ringCount) {
            m_feedback.AddStatusLine(Numbered("Загружаем кольцо: ", j + 1));
            WriteRing(j);
            m_feedback.AddStatusLine(m_projectPart ? QStringLiteral("Проект успешно загружен!")
                                                   : QStringLiteral("Проект НЕ загружен!"));
            m_feedback.AddStatusLine(m_programsPart ? QStringLiteral("Программы успешно загружены!")
                                                    : QStringLiteral("Программы НЕ загружены!"));
        } else {
            m_feedback.AddStatusLine(Numbered("Стираем кольцо: ", j + 1));
            EraseRing(j);
        }
        QCoreApplication::processEvents();
        if (!m_projectPart || !m_programsPart) {
            m_feedback.AddStatusLine(QStringLiteral("Кольцо НЕ загружено!"));
            break;
        }
        m_feedback.AddStatusLine(QStringLiteral("Кольцо загружено!"));
        m_feedback.AddStatusLine(kRingsHyphens);
        ++done;
    }
    if (done == ringsToProcess
        && (!m_verifyLoad
            || (VerifyLoadedRings(ringsLoaded)
                && VerifyErasedRings(ringsLoaded, ringsToProcess)))) {
        m_feedback.AddStatusLine(QStringLiteral("Всё загружено!"));
        m_feedback.SetProgress(100);
        m_feedback.Notify(TransferNotice::Done, QStringLiteral("Готово!"),
                          QStringLiteral("Проект успешно загружен!"));
        return UploadResult::Loaded;
    }
    m_feedback.AddStatusLine(QStringLiteral("ОШИБКА!"));
    m_feedback.Notify(TransferNotice::Failure, QStringLiteral("Ошибка!"),
                      QStringLiteral("Сбой загрузки проекта!"));
    return UploadResult::Failed;
}

bool ProjectTransfer::VerifyLoadedRings(int rings)
{
    m_feedback.SetStatusText(QStringLiteral("Проверка чтением из ДК..."));
    for (int j = 0; j < rings; ++j) {
        m_feedback.AddStatusLine(Numbered("Проверяем кольцо: ", j + 1));
        const auto sent = SentRing(j);
        const auto matches = [&] {
            return std::ranges::equal(m_received->project, sent.first(layout::kProjectBlockSize))
                   && std::ranges::equal(m_received->programs,
                                         sent.subspan(layout::kProjectBlockSize));
        };
        if (!ReadRingTwiceIfNeeded(j, matches)) {
            m_feedback.AddStatusLine(Numbered("Кольцо не прочитано из ДК: ", j + 1));
            return false;
        }
        if (!matches()) {
            m_feedback.AddStatusLine(
                QStringLiteral("Кольцо %1 в ДК не совпадает с проектом!").arg(j + 1));
            return false;
        }
        m_feedback.AddStatusLine(QStringLiteral("Кольцо %1 в ДК совпадает с проектом.").arg(j + 1));
    }
    return true;
}

bool ProjectTransfer::ErasedInController(int ring)
{
    const auto packet = transfer::PacketAt(Block::Project, 0);
    std::vector<std::uint8_t> bytes(packet.count);
    // What EraseRing writes there: any other byte would be a ring a read-back could still take.
    return ReadPacket(Block::Project, ring, packet, bytes)
           && std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

bool ProjectTransfer::VerifyErasedRings(int from, int to)
{
    for (int j = from; j < to; ++j) {
        const bool erased = ErasedInController(j);
        ProgressSteps(1);
        if (!erased) {
            m_feedback.AddStatusLine(QStringLiteral("Кольцо %1 в ДК не стёрто!").arg(j + 1));
            return false;
        }
        m_feedback.AddStatusLine(QStringLiteral("Кольцо %1 в ДК стёрто.").arg(j + 1));
    }
    return true;
}

ProjectTransfer::RingSupport ProjectTransfer::AskRingSupport()
{
    // A slow or lossy link must not pass for old firmware: the command gets the probe's attempts,
    // and only an answer refusing it says that the controller keeps one ring.
    for (int attempt = 0; attempt < transfer::kProbeAttempts && TransferRunning(); ++attempt) {
        if (Send(transfer::kGetVersion))
            return RingSupport::Rings;
        if (!m_link.answerText().isEmpty())
            return RingSupport::NoRings;
    }
    return RingSupport::Silent;
}

void ProjectTransfer::ReportChecksumFailure(const QString& mismatch, int ring)
{
    if (!ReceivedHoldsProject())
        m_feedback.AddStatusLine(
            QStringLiteral("Кольцо %1 в ДК не содержит проекта.").arg(ring + 1));
    else
        m_feedback.AddStatusLine(mismatch);
}

std::optional<int> ProjectTransfer::DownloadProject()
{
    Q_ASSERT(m_store);
    m_feedback.SetProgress(0);
    if (m_downloadRunning) {
        SetDownloadRunning(false);
        m_feedback.AddStatusLine(QStringLiteral("Операция прервана!"));
        return std::nullopt;
    }
    if (m_active)
        return std::nullopt;
    m_active = true;
    SetDownloadRunning(true);
    const int ringsRead = RunDownload();
    EndTransfer();
    return ringsRead;
}

int ProjectTransfer::RunDownload()
{
    m_feedback.ClearStatusLog();
    m_feedback.StopMonitor();
    if (!m_link.OpenLink())
        return 0;
    const RingSupport support = AskRingSupport();
    const int ringsToRead = support == RingSupport::Rings ? layout::kMaxRings : 1;
    m_protocol = support == RingSupport::Silent ? FlashProtocol::Unknown : DetectFlashProtocol();
    if (m_protocol == FlashProtocol::Unknown) {
        m_feedback.AddStatusLine(QStringLiteral("ДК не отвечает!"));
        return 0;
    }
    m_feedback.SetStatusText(QStringLiteral("Выгрузка..."));
    m_progress.Reset(layout::flash::kRingPackets * ringsToRead);
    // The store takes the rings only once the read-back stands: one that fails leaves the
    // project as it was.
    std::vector<RingImage> rings;
    for (int j = 0; j < ringsToRead; ++j) {
        m_feedback.AddStatusLine(Numbered("Выгружаем конфигурацию: ", j + 1)
                                 + QStringLiteral(" кольцо."));
        // A ring that holds no project fails its seals on every pass: one pass tells it.
        ReadRingTwiceIfNeeded(j, [this] {
            return !ReceivedHoldsProject()
                   || (ProjectCrcMatches(m_received->project)
                       && ProgramsCrcMatches(m_received->programs));
        });
        if (m_projectPart && m_programsPart) {
            // An erased ring fails here too, which is how the number of rings is found.
            if (!ProjectCrcMatches(m_received->project)) {
                ReportChecksumFailure(QStringLiteral("Контрольная сумма в проекте не совпадает!"),
                                      j);
                break;
            }
            if (!ProgramsCrcMatches(m_received->programs)) {
                ReportChecksumFailure(
                    QStringLiteral("Контрольная сумма в программах не совпадает!"), j);
                break;
            }
            m_feedback.AddStatusLine(QStringLiteral("Кольцо выгружено!!"));
            rings.push_back(*m_received);
        }
        m_feedback.AddStatusLine(kReadHyphens);
    }
    const int ringsRead = static_cast<int>(rings.size());
    if (ringsRead == 0) {
        m_feedback.Notify(TransferNotice::Failure, QStringLiteral("Нет данных!"),
                          QStringLiteral("Проект не выгружен"));
        return 0;
    }
    // Ring 1 names how many rings its project has; a ring-aware controller that gave fewer was
    // not read whole, and a part of a project must not pass for the project. A cancel keeps what
    // was read, as asked.
    const int announced = rings.front().project[layout::project::kRingCount];
    if (m_downloadRunning && ringsToRead == layout::kMaxRings && ringsRead < announced
        && announced <= layout::kMaxRings) {
        const QString text = QStringLiteral("Прочитано колец: %1 из %2, указанных в проекте ДК. "
                                            "Проект не выгружен")
                                 .arg(ringsRead)
                                 .arg(announced);
        m_feedback.AddStatusLine(text);
        m_feedback.Notify(TransferNotice::Failure, QStringLiteral("Ошибка!"), text);
        return 0;
    }
    m_feedback.AddStatusLine(kReadHyphens);
    m_feedback.AddStatusLine(Numbered("Итого - выгружено ", ringsRead));
    for (int r = 0; r < ringsRead; ++r)
        m_store->slot(r) = rings[static_cast<std::size_t>(r)];
    m_store->setRingCount(ringsRead);
    m_feedback.SetProgress(100);
    m_feedback.Notify(TransferNotice::Done, QStringLiteral("Готово!"),
                      Numbered("Выгружено колец: ", ringsRead));
    m_store->SelectRing(0, false);
    // What was read lives only in memory until it is saved to a file.
    m_store->setModified(true);
    return ringsRead;
}

ProjectTransfer::Seals ProjectTransfer::ReadSeals(int mostRings)
{
    Seals seals;
    if (m_active)
        return seals;
    m_active = true;
    SetDownloadRunning(true);
    seals = RunSealRead(mostRings);
    EndTransfer();
    return seals;
}

bool ProjectTransfer::GreetedTogether(Seals& seals, std::optional<QByteArray>& firstRead)
{
    // Ring 1's first seal read is the probe as well: a controller that carries out a command of
    // the ring-aware set speaks that set.
    const auto [block, packet] = transfer::SealPackets(0)[0];
    const auto answers = m_link.SendTogether({QByteArray::fromStdString(transfer::ReadCommand(
                                                  FlashProtocol::RingAware, block, 0, packet)),
                                              transfer::kGetVersion});
    // Two answers that came are the two commands' own, unless the second is a copy of the
    // first made on the way.
    if (!answers[0] || !answers[1] || *answers[0] == *answers[1])
        return false;
    m_protocol = FlashProtocol::RingAware;
    seals.ringsHeld = layout::kMaxRings;
    firstRead = answers[0];
    return true;
}

ProjectTransfer::Seals ProjectTransfer::RunSealRead(int mostRings)
{
    Seals seals;
    m_feedback.StopMonitor();
    if (!m_link.OpenLink())
        return seals;
    std::optional<QByteArray> firstRead;
    if (!GreetedTogether(seals, firstRead)) {
        m_protocol = DetectFlashProtocol();
        if (m_protocol == FlashProtocol::Unknown) {
            m_feedback.AddStatusLine(QStringLiteral("ДК не отвечает!"));
            return seals;
        }
        // Asked after the probe, so that a dead controller costs no more than the probe.
        const RingSupport support = AskRingSupport();
        if (support == RingSupport::Silent) {
            m_feedback.AddStatusLine(QStringLiteral("ДК не отвечает!"));
            return seals;
        }
        seals.ringsHeld = support == RingSupport::Rings ? layout::kMaxRings : 1;
    }
    seals.answered = true;
    const int rings = std::min(mostRings, seals.ringsHeld);
    std::vector<std::optional<QByteArray>> answers(static_cast<std::size_t>(rings)
                                                   * transfer::kSealReadsPerRing);
    if (!answers.empty())
        answers.front() = firstRead;
    // Every seal read not yet answered goes out at once; no two expect answers of one length, so
    // an answer that fits its read is that read's. A read whose answer did not come, or did not
    // fit, is sent alone below with its own attempts.
    std::vector<QByteArray> commands;
    std::vector<std::size_t> asked;
    for (int j = 0; j < rings; ++j) {
        const auto reads = transfer::SealPackets(j);
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const std::size_t index = static_cast<std::size_t>(j) * transfer::kSealReadsPerRing + i;
            if (answers[index])
                continue;
            commands.push_back(QByteArray::fromStdString(
                transfer::ReadCommand(m_protocol, reads[i].block, j, reads[i].packet)));
            asked.push_back(index);
        }
    }
    const auto batch = m_link.SendTogether(commands);
    for (std::size_t k = 0; k < asked.size(); ++k)
        answers[asked[k]] = batch[k];
    for (int j = 0; j < rings; ++j) {
        const auto reads = transfer::SealPackets(j);
        transfer::SealReadBytes bytes;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const auto& [block, packet] = reads[i];
            bytes[i].resize(packet.count);
            const auto& answer =
                answers[static_cast<std::size_t>(j) * transfer::kSealReadsPerRing + i];
            if (answer && transfer::ReadAnswerFits(AsStringView(*answer), packet.count))
                FromHexText(AsStringView(*answer), bytes[i]);
            else if (!ReadPacket(block, j, packet, bytes[i]))
                return seals;
        }
        seals.rings.push_back(transfer::SealsOf(j, bytes));
    }
    return seals;
}
