// Loading a project into the controller and reading it back, with the engine of the
// configurator's controller window.

// lib
#include "cli/Command.h"
#include "cli/LinkOptions.h"
#include "link/PinnedPortLink.h"
#include "link/ProjectTransfer.h"
#include "model/ProjectStore.h"

// Std
#include <memory>
#include <optional>

namespace {

int RunUpload(const QStringList& args, QTextStream& out, QTextStream& err);
int RunDownload(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kUpload{
    "upload", "IN [--udp HOST:PORT] [--serial DEVICE] [--local-port P] [--yes]",
    "loads IN into the controller as \"Загрузить проект в ДК\" does; --yes loads ring 1 "
    "alone into a controller without rings; exit 3 when a check refuses, 5 when the load "
    "fails",
    &RunUpload};
const CliCommand kDownload{
    "download", "OUT [--udp HOST:PORT] [--serial DEVICE] [--local-port P]",
    "reads the project back from the controller as \"Выгрузить проект из ДК\" does and "
    "saves the rings read to OUT; exit 5 when no ring was read",
    &RunDownload};
const CommandRegistration kRegisterUpload(kUpload);
const CommandRegistration kRegisterDownload(kDownload);

// Prints what the controller window shows: the status log and the progress on stderr, each
// message box as one line.
class StderrFeedback final : public TransferFeedback {
public:
    StderrFeedback(QTextStream& err, bool answerYes)
        : m_err(err),
          m_answerYes(answerYes)
    {
    }

    void AddStatusLine(const QString& line) override { m_err << line << Qt::endl; }
    void ClearStatusLog() override {}
    void AddPacketLine(const QString&) override {}
    void SetProgress(int percent) override
    {
        if (percent == m_percent)
            return;
        m_percent = percent;
        if (percent > 0)
            m_err << "progress: " << percent << '%' << Qt::endl;
    }
    void SetStatusText(const QString&) override {}
    void RunningChanged() override {}
    void StopMonitor() override {}
    void Notify(TransferNotice, const QString& caption, const QString& text) override
    {
        m_err << caption << ' ' << text << Qt::endl;
    }
    bool AskLoadOneRing(const QString& caption, const QString& text) override
    {
        m_err << caption << ' ' << text << (m_answerYes ? " Да" : " Нет") << Qt::endl;
        return m_answerYes;
    }

private:
    QTextStream& m_err;
    bool m_answerYes;
    int m_percent = 0;
};

struct TransferOptions {
    LinkOptions link;
    bool yes = false;
    QString path;
};

// One path, the link options and, where allowed, --yes, in any order.
std::optional<TransferOptions> ParseOptions(const QStringList& args, bool yesAllowed)
{
    TransferOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (yesAllowed && arg == QLatin1String("--yes")) {
            options.yes = true;
        } else if (!arg.startsWith(QLatin1String("--"))) {
            if (!options.path.isEmpty())
                return std::nullopt;
            options.path = arg;
        } else {
            bool ok = false;
            if (i + 1 >= args.size() || !ReadLinkOption(arg, args[i + 1], options.link, ok) || !ok)
                return std::nullopt;
            ++i;
        }
    }
    if (options.path.isEmpty() || !LinkOptionsValid(options.link))
        return std::nullopt;
    return options;
}

int RunUpload(const QStringList& args, QTextStream&, QTextStream& err)
{
    const auto options = ParseOptions(args, true);
    if (!options)
        return UsageError(kUpload, err);
    auto store = OpenProjectForCli(options->path, err);
    if (!store)
        return kExitFileError;
    CommandTransport transport(options->link.localPort);
    if (const int status = PrepareCliLink(transport, options->link, err); status != kExitOk)
        return status;

    PinnedPortLink link(transport, options->link.serial);
    StderrFeedback feedback(err, options->yes);
    ProjectTransfer engine(link, *store, feedback);
    switch (engine.UploadProject()) {
    case ProjectTransfer::UploadResult::Loaded:
        return kExitOk;
    case ProjectTransfer::UploadResult::Refused:
        return kExitCheckFailed;
    default:
        return kExitTransferFailed;
    }
}

int RunDownload(const QStringList& args, QTextStream&, QTextStream& err)
{
    const auto options = ParseOptions(args, false);
    if (!options)
        return UsageError(kDownload, err);
    CommandTransport transport(options->link.localPort);
    if (const int status = PrepareCliLink(transport, options->link, err); status != kExitOk)
        return status;

    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    PinnedPortLink link(transport, options->link.serial);
    StderrFeedback feedback(err, false);
    ProjectTransfer engine(link, *store, feedback);
    if (engine.DownloadProject().value_or(0) == 0)
        return kExitTransferFailed;
    return SaveProjectForCli(*store, options->path, err);
}

} // namespace
