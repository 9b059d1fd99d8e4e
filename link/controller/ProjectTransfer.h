#pragma once

// lib
#include "controller/RingSeals.h"
#include "controller/TransferPlan.h"
#include "model/Structures.h"

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CommandLink;
class ProjectStore;

// The message boxes of a transfer, by what they tell.
enum class TransferNotice {
    Done, // an OK box: the transfer is complete
    Failure, // an OK box with an error
    Refused, // a check refused the load: Yes and No, the answer is not used
};

// What a transfer tells its user and asks of them: the controller window shows it, the
// command-line tool prints it.
class TransferFeedback {
public:
    virtual ~TransferFeedback() = default;
    virtual void AddStatusLine(const QString& line) = 0;
    virtual void ClearStatusLog() = 0;
    virtual void AddPacketLine(const QString& line) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // A transfer started or ended: the buttons show their captions.
    virtual void RunningChanged() = 0;
    // The live state monitor stops before a transfer talks to the controller.
    virtual void StopMonitor() = 0;
    virtual void Notify(TransferNotice notice, const QString& caption, const QString& text) = 0;
    // The question whether to load ring 1 alone into a controller without rings; true for Yes.
    virtual bool AskLoadOneRing(const QString& caption, const QString& text) = 0;
    // The question whether to load a project whose safety verification gave warnings (and no
    // error); true for Yes.
    virtual bool AskLoadWithWarnings(const QString& caption, const QString& text) = 0;
};

// A transfer with nobody watching: nothing is shown, and every question has the answer given
// beforehand (as "--yes" gives it). The last message box (else the last status line) is kept, to
// say afterwards why it failed.
class SilentTransferFeedback final : public TransferFeedback {
public:
    explicit SilentTransferFeedback(bool yes = false)
        : m_yes(yes)
    {
    }
    void AddStatusLine(const QString& line) override { m_statusLine = line; }
    void ClearStatusLog() override {}
    void AddPacketLine(const QString&) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString&) override {}
    void RunningChanged() override {}
    void StopMonitor() override {}
    void Notify(TransferNotice, const QString& caption, const QString& text) override
    {
        m_message = caption + QLatin1Char(' ') + text;
    }
    bool AskLoadOneRing(const QString& caption, const QString& text) override
    {
        return Answer(caption, text);
    }
    bool AskLoadWithWarnings(const QString& caption, const QString& text) override
    {
        return Answer(caption, text);
    }

    // On one line.
    [[nodiscard]] QString lastMessage() const
    {
        return QString(m_message.isEmpty() ? m_statusLine : m_message)
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

private:
    bool Answer(const QString& caption, const QString& text)
    {
        m_message = caption + QLatin1Char(' ') + text
                    + (m_yes ? QStringLiteral(" Да") : QStringLiteral(" Нет"));
        return m_yes;
    }

    bool m_yes;
    QString m_message;
    QString m_statusLine;
};

// Loads the project into the controller ring by ring and reads a project back from it. A
// second press of the running transfer's button arrives as a nested call while a command
// waits; it clears the running flag, which the ring operations test before each attempt.
class ProjectTransfer {
public:
    enum class UploadResult {
        Loaded, // "Проект успешно загружен!"
        Failed, // the link, the controller or a ring failed
        Refused, // a check before the load refused it; the controller is untouched
        Ignored // the press cancelled a running load, or came while one was ending
    };

    // Makes a change of the live project as one edit named name; the program hands in its undo
    // history's. The bytes a load sends never depend on these changes: they are the project as a
    // save would write it, in the controller's frame.
    using EditRecorder =
        std::function<void(const QString& name, const std::function<void()>& edit)>;

    ProjectTransfer(CommandLink& link, ProjectStore& store, TransferFeedback& feedback);
    // An engine without a project, for ReadSeals alone: a quick compare of many controllers
    // would otherwise fill a whole project's storage for each of them and never use it.
    ProjectTransfer(CommandLink& link, TransferFeedback& feedback);

    // Without a recorder the live project is changed directly (a project opened for one load).
    void setEditRecorder(EditRecorder record) { m_recordEdit = std::move(record); }

    // The button "Загрузить проект в ДК". This and DownloadProject need an engine with a project.
    UploadResult UploadProject();
    // The button "Выгрузить проект из ДК": the number of rings read into the store, or nothing
    // when the press cancelled a running read-back or came while one was ending.
    std::optional<int> DownloadProject();

    // A load that has written every ring reads the loaded rings back and compares them byte for
    // byte before it reports success (an answer that reached the wrong packet shows there).
    void setVerifyLoad(bool verify) { m_verifyLoad = verify; }
    [[nodiscard]] bool verifyLoad() const { return m_verifyLoad; }

    // The seal words of the controller's rings, read without the rest of the rings.
    struct Seals {
        bool answered = false; // the controller answered the probe (else the status line says why)
        int ringsHeld = 0; // four, or one below 1.1.0
        // Of the first rings up to mostRings and ringsHeld, in order; fewer when a packet could
        // not be read.
        std::vector<transfer::RingSeals> rings;
    };
    [[nodiscard]] Seals ReadSeals(int mostRings);

    [[nodiscard]] bool uploadRunning() const { return m_uploadRunning; }
    [[nodiscard]] bool downloadRunning() const { return m_downloadRunning; }
    // A transfer is on its way out after a cancel: its last command is still waiting. No new
    // transfer may start inside that wait, or the two would share the store and the link.
    [[nodiscard]] bool ending() const { return m_active && !TransferRunning(); }

public: // ring operations; each sets the two part flags
    transfer::FlashProtocol DetectFlashProtocol();
    void WriteRing(int ring);
    void EraseRing(int ring);
    void ReadRing(int ring);
    // Reads the ring, and once more when it reads whole but not `sound`; false when a pass did
    // not read it whole.
    bool ReadRingTwiceIfNeeded(int ring, const std::function<bool()>& sound);
    // Whether the ring last read carries the length a load stamps on a project.
    bool ReceivedHoldsProject() const;

    [[nodiscard]] bool projectPart() const { return m_projectPart; }
    [[nodiscard]] bool programsPart() const { return m_programsPart; }
    [[nodiscard]] transfer::FlashProtocol flashProtocol() const { return m_protocol; }
    // The ring read last; nothing before a ring was read.
    [[nodiscard]] const RingImage* receiveBuffer() const { return m_received.get(); }

private:
    // Sends one command once and lets pending events run (a cancel press among them).
    bool Send(const std::string& command);
    bool TransferRunning() const { return m_uploadRunning || m_downloadRunning; }
    void SetUploadRunning(bool running);
    void SetDownloadRunning(bool running);
    void EndTransfer();
    void ProgressSteps(int steps);
    // Writes or reads one block packet by packet; false when a packet failed or a cancel came.
    bool WriteBlock(transfer::Block block, int ring, layout::ConstBytes bytes);
    bool ReadBlock(transfer::Block block, int ring, layout::Bytes destination);
    // Reads one packet into bytes (packet.count of them), within its block's attempts: the
    // attempt (from 0) that read it, or nothing.
    std::optional<int> ReadPacket(transfer::Block block, int ring, const transfer::Packet& packet,
                                  layout::Bytes bytes);
    bool WriteZeroPacket(transfer::Block block, int ring, int attempts);
    // Reads the first packet of the project block of ring `ring`: whether it is erased.
    bool ErasedInController(int ring);
    // The packet log's line for a packet accepted at attempt `attempt` (from 0).
    void LogAccepted(int attempt);
    void RecordEdit(const std::function<void()>& edit);
    // Ring `ring` of the bytes this load sends.
    [[nodiscard]] layout::ConstBytes SentRing(int ring) const;
    UploadResult RunUpload();
    // Runs the safety verification before a load: false when an error refuses the load or the
    // user declines to load despite the warnings.
    bool SafetyVerified();
    // Reads the first `rings` rings back; false at the first that differs from what was sent.
    bool VerifyLoadedRings(int rings);
    // Reads back the start of the project block of rings `from` up to `to` (exclusive): false at
    // the first that is not erased as a load erases it.
    bool VerifyErasedRings(int from, int to);
    // What "get ver" tells of the controller's rings.
    enum class RingSupport {
        Rings, // it answered: four rings
        NoRings, // it refused the command: below 1.1.0, one ring
        Silent, // no answer at all after every attempt: nothing is known
    };
    RingSupport AskRingSupport();
    // The status line of a ring whose read-back failed its checksum: an erased ring holds no
    // project, which is no damage.
    void ReportChecksumFailure(const QString& mismatch, int ring);
    int RunDownload();
    // Ring 1's first seal read, which probes the command set, and "get ver" sent together, as a
    // quick compare of many controllers starts: true when the controller answered both as a
    // ring-aware one of four rings does, with the read's answer in firstRead. Anything else (a
    // refusal, a lost answer, a silent controller) is left to the probe's own attempts, one
    // command at a time.
    bool GreetedTogether(Seals& seals, std::optional<QByteArray>& firstRead);
    Seals RunSealRead(int mostRings);

    CommandLink& m_link;
    ProjectStore* m_store; // none in an engine that reads the seals alone
    TransferFeedback& m_feedback;
    EditRecorder m_recordEdit;
    transfer::FlashProtocol m_protocol = transfer::FlashProtocol::Unknown;
    transfer::Progress m_progress;
    bool m_uploadRunning = false;
    bool m_downloadRunning = false;
    bool m_verifyLoad = false;
    bool m_active = false; // a transfer's loop is running, cancelled or not
    bool m_projectPart = false;
    bool m_programsPart = false;
    std::unique_ptr<RingImage> m_received;
    // The answer of the last packet read, to know a copy of it from the next packet's.
    QByteArray m_lastReadAnswer;
    // The project as saved when the load began, ring after ring in the controller's frame: what
    // is written and what the loaded rings are checked against.
    std::vector<std::uint8_t> m_sent;
};
