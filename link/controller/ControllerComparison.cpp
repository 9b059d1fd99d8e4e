/*
 * Compares the project in memory with the one in the controller. It reads the controller back into
 * a store of its own through a ProjectTransfer, passing the window's feedback through a wrapper.
 * The store and the transfer are made on the first Compare, so CompareSeals, which uses a
 * short-lived transfer without a store, can settle a comparison without them. Compare joins the
 * read rings into one byte sequence and diffs it against the project's bytes as a load would send
 * them.
 */
#include "controller/ControllerComparison.h"

// lib
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "model/ProjectTextFile.h"

class ControllerComparison::Feedback final : public TransferFeedback {
public:
    explicit Feedback(TransferFeedback& window)
        : m_window(window)
    {
    }

    void AddStatusLine(const QString& line) override { m_window.AddStatusLine(line); }
    void ClearStatusLog() override { m_window.ClearStatusLog(); }
    void AddPacketLine(const QString& line) override { m_window.AddPacketLine(line); }
    void SetProgress(int percent) override { m_window.SetProgress(percent); }
    void SetStatusText(const QString& text) override { m_window.SetStatusText(text); }
    void RunningChanged() override { m_window.RunningChanged(); }
    void StopMonitor() override { m_window.StopMonitor(); }
    void Notify(TransferNotice notice, const QString& caption, const QString& text) override
    {
        // Done notices are dropped: the comparison gives its own result, so the read-back's
        // ring-count box is never shown.
        if (notice != TransferNotice::Done)
            m_window.Notify(notice, caption, text);
    }
    bool AskLoadOneRing(const QString& caption, const QString& text) override
    {
        return m_window.AskLoadOneRing(caption, text);
    }
    bool AskLoadWithWarnings(const QString& caption, const QString& text) override
    {
        return m_window.AskLoadWithWarnings(caption, text);
    }

private:
    TransferFeedback& m_window;
};

ControllerComparison::ControllerComparison(CommandLink& link, TransferFeedback& feedback)
    : m_link(link),
      m_feedback(std::make_unique<Feedback>(feedback))
{
}

ControllerComparison::~ControllerComparison() = default;

std::optional<std::vector<Difference>> ControllerComparison::Compare(const ProjectStore& project)
{
    // Made at the first read-back: a comparison that the seals settle never needs the storage.
    if (!m_transfer) {
        m_readBack = std::make_unique<ProjectStore>();
        m_transfer = std::make_unique<ProjectTransfer>(m_link, *m_readBack, *m_feedback);
    }
    // A press while a read-back runs cancels it and gives nullopt. Zero rings means the read
    // failed, and the feedback has already told the user why.
    const auto ringsRead = m_transfer->DownloadProject();
    if (!ringsRead || *ringsRead == 0)
        return std::nullopt;
    std::vector<std::uint8_t> controller;
    // The bytes go ring after ring, each with its project block before its programs block.
    for (int r = 0; r < *ringsRead; ++r) {
        const auto& ring = m_readBack->slot(r);
        controller.insert(controller.end(), ring.project.begin(), ring.project.end());
        controller.insert(controller.end(), ring.programs.begin(), ring.programs.end());
    }
    // The project as a load would send it, so that an unchanged loaded project compares equal.
    return CompareProjects(ProjectBytesAsSaved(project, true), controller, Cp1251TextCodec());
}

ControllerComparison::SealVerdict
ControllerComparison::CompareSeals(const std::vector<transfer::RingSeals>& sent)
{
    ProjectTransfer sealReader(m_link, *m_feedback);
    // One ring more than was sent is asked for, so a ring held beyond the sent ones can be seen.
    const auto read = sealReader.ReadSeals(static_cast<int>(sent.size()) + 1);
    if (!read.answered)
        return SealVerdict::NoAnswer;
    // A read-back would find no ring there and fail as on a dead link.
    if (!read.rings.empty() && !transfer::StampedByLoad(read.rings.front()))
        return SealVerdict::Empty;
    return transfer::SealsShowSentRings(sent, read.rings, read.ringsHeld) ? SealVerdict::Same
                                                                          : SealVerdict::Unsure;
}
