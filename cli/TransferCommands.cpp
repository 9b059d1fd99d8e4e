// Loading a project into the controller and reading it back, with the engine of the
// configurator's controller window.

// lib
#include "cli/CommandLine.h"
#include "cli/LinkOptions.h"
#include "controller/PinnedPortLink.h"
#include "controller/ProjectTransfer.h"
#include "model/ProjectStore.h"

// Std
#include <memory>

namespace {

// Declared first because the command descriptors below take these functions' addresses as their
// run entries.
int RunUpload(const CommandLine& line, QTextStream& out, QTextStream& err);
int RunDownload(const CommandLine& line, QTextStream& out, QTextStream& err);

// The exit statuses listed are what RunUpload returns: a Loaded result gives kExitOk, Refused
// gives kExitCheckFailed and any other result kExitTransferFailed, while unreadable link options
// give kExitUsage before anything is opened.
const CliCommand kUpload{
    .name = "upload",
    .summary = "loads IN into the controller as \"Загрузить проект в ДК\" does; --yes loads ring 1 "
               "alone into a controller without rings and a project with safety warnings; exit 3 "
               "when a check or a safety error refuses, 5 when the load fails",
    .arguments = {{"IN", "the project file"}},
    .options = WithLinkOptions(
        {{.name = "yes",
          .help = "answer Yes to \"Не поддерживаются кольца. Грузим 1 кольцо?\" and to loading "
                  "despite the warnings of the safety verification (No without it)"},
         {.name = "verify",
          .help = "read the loaded rings back and compare them before reporting success (the "
                  "default; kept for older scripts)"},
         {.name = "no-verify",
          .help = "over the serial link, report success without reading the rings back (a "
                  "warning says so); over UDP the rings are always read back"}}),
    .exitStatuses = {{kExitOk, "\"Проект успешно загружен!\""},
                     {kExitFileError,
                      "IN cannot be read or holds no complete ring image, the link cannot be "
                      "opened or port P is taken"},
                     kUsageExitStatus,
                     {kExitCheckFailed, "a check refused the load"},
                     {kExitTransferFailed, "the load failed"}},
    .run = &RunUpload};
// RunDownload builds its feedback with answerYes false, so this command has no --yes and any
// question asked during the download is answered No.
const CliCommand kDownload{
    .name = "download",
    .summary = "reads the project back from the controller as \"Выгрузить проект из ДК\" does and "
               "saves the rings read to OUT; exit 5 when no ring was read, or fewer than ring 1 "
               "names",
    .arguments = {{"OUT", "the project file to write"}},
    .options = WithLinkOptions({}),
    .exitStatuses = {{kExitOk, "at least one ring was read and OUT written"},
                     {kExitFileError,
                      "OUT cannot be written, the link cannot be opened or port P is taken"},
                     kUsageExitStatus,
                     {kExitTransferFailed,
                      "no ring was read, or fewer than the controller's ring 1 names"}},
    .run = &RunDownload};
const CommandRegistration kRegisterUpload(kUpload);
const CommandRegistration kRegisterDownload(kDownload);

// Prints what the controller window shows: the status log and the progress on stderr, each
// message box as one line.
class StderrFeedback final : public TransferFeedback {
public:
    // The feedback keeps a reference to err, so the stream must outlive it; answerYes fixes one
    // answer for every question of the run.
    StderrFeedback(QTextStream& err, bool answerYes)
        : m_err(err),
          m_answerYes(answerYes)
    {
    }

    void AddStatusLine(const QString& line) override { m_err << line << Qt::endl; }
    // Clearing the status log, packet lines, status text, running state and the monitor have
    // nothing to show on stderr, so these do nothing.
    void ClearStatusLog() override {}
    void AddPacketLine(const QString&) override {}
    void SetProgress(int percent) override
    {
        // Repeats of the last percent and any value of 0 or below print nothing: reports of 0, 10,
        // 10, 25 print only 10% and 25%.
        if (percent == m_percent)
            return;
        m_percent = percent;
        if (percent > 0)
            m_err << "progress: " << percent << '%' << Qt::endl;
    }
    void SetStatusText(const QString&) override {}
    void RunningChanged() override {}
    void StopMonitor() override {}
    // Every notice kind is printed the same way, caption then text on one line, and nothing waits
    // for an answer.
    void Notify(TransferNotice, const QString& caption, const QString& text) override
    {
        m_err << caption << ' ' << text << Qt::endl;
    }
    bool AskLoadOneRing(const QString& caption, const QString& text) override
    {
        return Answer(caption, text);
    }
    // The warnings are printed; --yes loads despite them.
    bool AskLoadWithWarnings(const QString& caption, const QString& text) override
    {
        return Answer(caption, text);
    }

private:
    // Echoes the question with the answer taken, Да under --yes and Нет without it, so the log
    // records what was decided.
    bool Answer(const QString& caption, const QString& text)
    {
        m_err << caption << ' ' << text << (m_answerYes ? " Да" : " Нет") << Qt::endl;
        return m_answerYes;
    }

    QTextStream& m_err;
    bool m_answerYes;
    // The last percent seen; starting at 0 keeps an initial 0% report silent.
    int m_percent = 0;
};

int RunUpload(const CommandLine& line, QTextStream&, QTextStream& err)
{
    const auto options = ReadLinkOptions(line, err);
    if (!options)
        return kExitUsage;
    // The project is opened before the link is prepared, so an unreadable IN ends the run with
    // kExitFileError without touching the link.
    auto store = OpenProjectForCli(line.arguments()[0], err);
    if (!store)
        return kExitFileError;
    CommandTransport transport(options->localPort);
    // Any status other than kExitOk from preparing the link is returned as the exit status
    // unchanged.
    if (const int status = PrepareCliLink(transport, *options, err); status != kExitOk)
        return status;

    // The engine refers to link, store and feedback; declared after them, it is destroyed before
    // them.
    PinnedPortLink link(transport, options->serial);
    StderrFeedback feedback(err, line.optionSet("yes"));
    ProjectTransfer engine(link, *store, feedback);
    // Read-back is always on over UDP; over serial only --no-verify turns it off, so --verify
    // changes nothing.
    engine.setVerifyLoad(transport.activeLinkIsUdp() || !line.optionSet("no-verify"));
    switch (engine.UploadProject()) {
    case ProjectTransfer::UploadResult::Loaded:
        return kExitOk;
    case ProjectTransfer::UploadResult::Refused:
        return kExitCheckFailed;
    default:
        return kExitTransferFailed;
    }
}

int RunDownload(const CommandLine& line, QTextStream&, QTextStream& err)
{
    const auto options = ReadLinkOptions(line, err);
    if (!options)
        return kExitUsage;
    CommandTransport transport(options->localPort);
    if (const int status = PrepareCliLink(transport, *options, err); status != kExitOk)
        return status;

    // A new empty project receives the rings read, and OUT is written only after a successful
    // download, so a failed one returns before any write to OUT.
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    PinnedPortLink link(transport, options->serial);
    StderrFeedback feedback(err, false);
    ProjectTransfer engine(link, *store, feedback);
    // An empty result and a count of zero both mean nothing was read and give kExitTransferFailed.
    if (engine.DownloadProject().value_or(0) == 0)
        return kExitTransferFailed;
    // The status of saving OUT becomes the exit status.
    return SaveProjectForCli(*store, line.arguments()[0], err);
}

} // namespace
