/*
 * Builds the actions the fleet runner applies to each controller: ping, compare with the project
 * of record, upload, download, clock read and set, and journal export. Each public factory returns
 * a FleetRunner::Action that calls one worker in the anonymous namespace, with the factory's
 * options captured by value. The runner then calls that action with a FleetController, and the
 * worker drives the controller's link itself or through the command engines. Every worker turns
 * its engine's result into a FleetOutcome: a status, a one-line detail with newlines flattened to
 * spaces, and its own JSON fields. Only CompareAction carries shared state: a RecordSeals cache
 * that every call of that one action reads, from several pool threads at once.
 */
#include "fleet/FleetActions.h"

// lib
#include "controller/CommandLink.h"
#include "controller/ControllerComparison.h"
#include "controller/RingSeals.h"
#include "controller/StateView.h"
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "qt/ByteView.h"
#include "qt/ClockText.h"
#include "qt/Cp1251.h"
#include "service/JournalFile.h"
#include "service/JournalReader.h"
#include "service/ServiceCommands.h"

// Qt
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

// Std
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The attempt count given to SendCommandRetry for both commands of a ping.
constexpr int kPingAttempts = 2;

// The data defaults to an empty JSON object, so an outcome without fields still has an object for
// its row.
FleetOutcome Outcome(FleetStatus status, QString detail, Json data = Json::object())
{
    return {status, std::move(detail), std::move(data)};
}

// The status line of a service action, kept as the reason of a failure.
class RecordedFrame final : public ServiceFrame {
public:
    // Nothing to stop: the fleet has no monitor window.
    void StopMonitor() override {}
    void SetStatusLine(const QString& text) override
    {
        // A blank status is ignored, so a later empty line does not erase the last real message
        // that becomes the row's reason. Newlines are flattened to keep the detail on one table
        // line.
        if (!text.isEmpty())
            m_status = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // Every question a service command asks is answered no; no one is there to answer it.
    bool Confirm(const QString&, const QString&) override { return false; }

    [[nodiscard]] const QString& status() const { return m_status; }

private:
    QString m_status;
};

// The project of record, or the reason it cannot be used.
std::unique_ptr<ProjectStore> OpenProjectOfRecord(const FleetController& controller,
                                                  QString& problem)
{
    if (controller.projectPath.isEmpty()) {
        problem = QStringLiteral("the inventory names no project for this controller");
        return nullptr;
    }
    // Starts from a new project, which OpenProjectFile then fills from the file. On failure the
    // store is discarded together with the problem.
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    if (!OpenProjectFile(*store, controller.projectPath, &problem)) {
        // The user message spans lines; the table row must not.
        problem.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return nullptr;
    }
    return store;
}

// For example, folder "out", a row named "north" and ".virm" give "out/north.virm".
QString FilePath(const QString& folder, const FleetController& controller, const char* extension)
{
    return QDir(folder).filePath(QString::fromStdString(controller.entry.name)
                                 + QLatin1String(extension));
}

// Why nothing may be written at path: anything but a regular file already there (a folder, a
// FIFO, a device) is the row's failure. Writing into a FIFO would wait for a reader for ever and
// hold the whole table back.
QString NotAFileProblem(const QString& path)
{
    const QFileInfo info(path);
    // A missing path is fine, because the write creates it. An existing regular file is simply
    // replaced.
    if (!info.exists() || info.isFile())
        return {};
    return QStringLiteral("%1: not a regular file (a folder, FIFO or device); nothing written")
        .arg(path);
}

// The answer is decoded from CP1251 and trimmed, so trailing line ends stay out of the detail.
QString AnswerShown(const QByteArray& answer)
{
    return FromCp1251(answer).trimmed();
}

FleetOutcome Ping(FleetController& controller)
{
    CommandLink& link = controller.link;
    // The action opens the link itself; a closed link fails the row before any command is sent.
    if (!link.OpenLink())
        return Outcome(FleetStatus::Failed, QStringLiteral("the link did not open"));
    if (!link.SendCommandRetry("get state 1", kPingAttempts))
        return Outcome(FleetStatus::Failed, QStringLiteral("no answer to \"get state 1\""));
    const QByteArray answer = link.answerText();
    AnswerMap map;
    ParseAnswerMap(AsStringView(answer), map);
    // The state is taken from the parsed "get state 1" answer. A malformed answer still yields
    // whatever state the parser leaves.
    const QString state = QString::fromStdString(state::PanelsFromAnswer(map).state);
    // A controller older than 1.1.0 does not know the command: it holds one ring.
    const bool versioned = link.SendCommandRetry("get ver", kPingAttempts);
    const QString version = versioned ? AnswerShown(link.answerText()) : QString();
    // With no version the JSON "version" is null, while the detail says "below 1.1.0".
    return Outcome(FleetStatus::Ok,
                   QStringLiteral("version %1, state \"%2\"")
                       .arg(versioned ? version : QStringLiteral("below 1.1.0"), state),
                   Json{{"version", versioned ? Json(version.toStdString()) : Json()},
                        {"state", state.toStdString()}});
}

// The seals a load of each project of record stamps, worked out once per file for the whole
// run: the controllers of a corridor often share one project, and a compare by the seals would
// otherwise spend most of its time opening it.
class RecordSeals {
public:
    // The seals, or nothing with the reason the project cannot be used.
    std::optional<std::vector<transfer::RingSeals>> Of(const FleetController& controller,
                                                       QString& problem)
    {
        // The entry is held by shared_ptr, so it stays valid after the map lock is released and
        // while other threads use it.
        const std::shared_ptr<Entry> entry = EntryOf(controller.projectPath);
        // The first thread to ask for a path opens the project; other threads asking for the same
        // path wait here and then read its result. A failure is cached as well, so a project that
        // cannot be opened is not tried again during the run.
        std::call_once(entry->once, [&] {
            if (const auto project = OpenProjectOfRecord(controller, entry->problem))
                entry->seals = transfer::SealsOfLoad(*project);
        });
        problem = entry->problem;
        return entry->seals;
    }

private:
    // The result for one project path, computed once.
    struct Entry {
        std::once_flag once;
        // Empty when the project could not be opened; problem then says why.
        std::optional<std::vector<transfer::RingSeals>> seals;
        QString problem;
    };

    // The mutex guards only the map. The slow open runs outside it under the entry's own
    // once_flag, so different projects can open in parallel.
    std::shared_ptr<Entry> EntryOf(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        auto& entry = m_entries[path];
        if (!entry)
            entry = std::make_shared<Entry>();
        return entry;
    }

    std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Entry>> m_entries;
};

FleetOutcome Compare(FleetController& controller, bool full, RecordSeals& records)
{
    QString problem;
    // The seals are worked out even with full, so a project of record that cannot be opened fails
    // the row before the controller is read.
    const auto sent = records.Of(controller, problem);
    if (!sent)
        return Outcome(FleetStatus::Failed, problem);
    SilentTransferFeedback feedback;
    ControllerComparison comparison(controller.link, feedback);
    const QString holds = QStringLiteral("the controller holds the project");
    // Without full the seals decide every case except Unsure, which falls through to the full
    // read-back below. With full the seal check is skipped entirely.
    if (!full) {
        switch (comparison.CompareSeals(*sent)) {
        case ControllerComparison::SealVerdict::Same:
            return Outcome(FleetStatus::Ok, holds + QStringLiteral(" (by the seals)"),
                           Json{{"differences", Json::array()}, {"checked", "seals"}});
        case ControllerComparison::SealVerdict::Empty:
            return Outcome(FleetStatus::Differs,
                           QStringLiteral("the controller holds no project (by the seals)"),
                           Json{{"checked", "seals"}});
        case ControllerComparison::SealVerdict::NoAnswer:
            // The read-back would probe the same silence again.
            return Outcome(FleetStatus::Failed, feedback.lastMessage());
        case ControllerComparison::SealVerdict::Unsure:
            break;
        }
    }
    // The project is opened again for the read-back; only the seals are cached.
    const auto project = OpenProjectOfRecord(controller, problem);
    if (!project)
        return Outcome(FleetStatus::Failed, problem);
    const auto differences = comparison.Compare(*project);
    // No list means the read-back itself failed, not that nothing differed.
    if (!differences)
        return Outcome(FleetStatus::Failed, feedback.lastMessage());
    // Only the "differences" member of the document goes into the row's data.
    Json data{{"differences", DifferencesDocument(*differences)["differences"]},
              {"checked", "read back"}};
    if (differences->empty())
        return Outcome(FleetStatus::Ok, holds + QStringLiteral(" (read back)"), std::move(data));
    // For example, three differences give "3 difference(s), the first: " followed by the line of
    // the first one.
    return Outcome(FleetStatus::Differs,
                   QStringLiteral("%1 difference(s), the first: %2")
                       .arg(differences->size())
                       .arg(QString::fromStdString(DifferenceLine(differences->front()))),
                   std::move(data));
}

FleetOutcome Upload(FleetController& controller, bool yes, bool verify)
{
    QString problem;
    const auto project = OpenProjectOfRecord(controller, problem);
    if (!project)
        return Outcome(FleetStatus::Failed, problem);
    // yes lets the feedback answer the engine's questions instead of refusing them.
    SilentTransferFeedback feedback(yes);
    ProjectTransfer engine(controller.link, *project, feedback);
    // A UDP row is always verified, whatever verify says.
    engine.setVerifyLoad(controller.entry.link.udp || verify);
    // The engine refuses before it opens the link, with every check that keeps a project out of
    // a controller (the load checks and the safety verification), as "upload" does.
    switch (engine.UploadProject()) {
    case ProjectTransfer::UploadResult::Loaded:
        return Outcome(FleetStatus::Ok,
                       engine.verifyLoad() ? QStringLiteral("loaded, read back and compared")
                                           : QStringLiteral("loaded"),
                       Json{{"verified", engine.verifyLoad()}});
    case ProjectTransfer::UploadResult::Refused:
        return Outcome(FleetStatus::Refused, feedback.lastMessage());
    // Any result other than Loaded or Refused is a failure carrying the engine's last message.
    default:
        return Outcome(FleetStatus::Failed, feedback.lastMessage());
    }
}

FleetOutcome Download(FleetController& controller, const QString& folder)
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    SilentTransferFeedback feedback;
    ProjectTransfer engine(controller.link, *store, feedback);
    // Both "no ring count" and zero rings count as a failed download.
    const int rings = engine.DownloadProject().value_or(0);
    if (rings == 0)
        return Outcome(FleetStatus::Failed, feedback.lastMessage());
    const QString path = FilePath(folder, controller, ".virm");
    // The path is checked only after the download succeeds. A folder or FIFO at that name fails
    // the row without writing anything.
    if (const QString problem = NotAFileProblem(path); !problem.isEmpty())
        return Outcome(FleetStatus::Failed, problem);
    // SaveProjectFile expects the current ring to be stored already.
    store->StoreCurrentRing();
    QString error;
    if (!SaveProjectFile(*store, path, &error))
        return Outcome(FleetStatus::Failed, error.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // For example, two rings give "2 ring(s) in out/NAME.virm".
    return Outcome(FleetStatus::Ok, QStringLiteral("%1 ring(s) in %2").arg(rings).arg(path),
                   Json{{"file", path.toStdString()}, {"rings", rings}});
}

FleetOutcome ReadClock(FleetController& controller)
{
    RecordedFrame frame;
    ServiceCommands commands(controller.link, frame);
    const auto result = commands.ReadClock();
    // Any outcome other than Succeeded is reported with the same fixed text.
    if (result.outcome != CommandOutcome::Succeeded)
        return Outcome(FleetStatus::Failed, QStringLiteral("no answer with \"SUCCESS:\""));
    const QString time = AnswerShown(result.answer);
    return Outcome(FleetStatus::Ok, time, Json{{"time", time.toStdString()}});
}

FleetOutcome SetClock(FleetController& controller, const QDateTime& time)
{
    RecordedFrame frame;
    ServiceCommands commands(controller.link, frame);
    // The text is built from the same time that is sent, so the detail shows exactly what was set.
    const QString text = QString::fromLatin1(ClockText(time));
    if (commands.SetClock(time) != CommandOutcome::Succeeded)
        return Outcome(FleetStatus::Failed, frame.status().isEmpty()
                                                ? QStringLiteral("the link did not open")
                                                : frame.status());
    return Outcome(FleetStatus::Ok, QStringLiteral("set to %1").arg(text),
                   Json{{"time", text.toStdString()}});
}

// These three outcomes count as a complete read. Every other outcome leaves the journal
// incomplete.
bool JournalRead(JournalReader::Outcome outcome)
{
    using Result = JournalReader::Outcome;
    return outcome == Result::EndMarker || outcome == Result::CountReached
           || outcome == Result::Empty;
}

FleetOutcome Journal(FleetController& controller, const QString& folder)
{
    RecordedFrame frame;
    JournalReader reader(controller.link, frame);
    QEventLoop loop;
    // The connection is made before ReadJournal, so a finish reached during the call is not
    // missed.
    QObject::connect(&reader, &JournalReader::finished, &loop, &QEventLoop::quit);
    reader.ReadJournal();
    // The loop runs only while the reader is still busy. If it finished inside ReadJournal, its
    // signal has already fired and exec would wait for ever.
    if (reader.busy())
        loop.exec();
    if (reader.outcome() == JournalReader::Outcome::LinkFailed)
        return Outcome(FleetStatus::Failed, QStringLiteral("the link did not open"));
    const auto records = reader.readRecords();
    // The read counts as complete only when its outcome is one of the three accepted by
    // JournalRead.
    const bool read = JournalRead(reader.outcome());
    // Records read before a failed request are kept, as the single export keeps them.
    if (!read && records.empty())
        return Outcome(FleetStatus::Failed, frame.status());
    const QString path = FilePath(folder, controller, ".txt");
    if (const QString problem = NotAFileProblem(path); !problem.isEmpty())
        return Outcome(FleetStatus::Failed, problem);
    QString error;
    if (!WriteJournalFile(path, records, &error))
        return Outcome(FleetStatus::Failed, QStringLiteral("%1: %2").arg(path, error));
    const QString written = QStringLiteral("%1 record(s) in %2").arg(records.size()).arg(path);
    // Records that may have been doubled are counted together with those that may be missing:
    // either kind makes the file untrustworthy.
    const int maybeMissing = reader.recordsMaybeMissing() + reader.recordsMaybeDoubled();
    Json data{
        {"file", path.toStdString()}, {"records", records.size()}, {"maybeMissing", maybeMissing}};
    // A partial read still writes its file, but the row fails with the reader's status ahead of
    // the file line.
    if (!read)
        return Outcome(FleetStatus::Failed, frame.status() + QStringLiteral("; ") + written,
                       std::move(data));
    // A journal with a hole is no journal read: the morning's retry should take this one again.
    if (maybeMissing > 0)
        return Outcome(FleetStatus::Failed,
                       written
                           + QStringLiteral("; %1 record(s) may be missing: an answer was lost, "
                                            "or came twice, after the controller had moved on")
                                 .arg(maybeMissing),
                       std::move(data));
    return Outcome(FleetStatus::Ok, written, std::move(data));
}

} // namespace

// The worker needs no options, so the function itself is the action.
FleetRunner::Action PingAction()
{
    return Ping;
}

FleetRunner::Action CompareAction(bool full)
{
    // One cache per CompareAction call, shared by every copy of the action, so the seals of a
    // project are computed once across all rows of the run.
    return [full, records = std::make_shared<RecordSeals>()](FleetController& controller) {
        return Compare(controller, full, *records);
    };
}

FleetRunner::Action UploadAction(bool yes, bool verify)
{
    // The flags are captured by value, so the action does not depend on the caller's variables.
    return [=](FleetController& controller) { return Upload(controller, yes, verify); };
}

FleetRunner::Action DownloadAction(const QString& folder)
{
    return [=](FleetController& controller) { return Download(controller, folder); };
}

FleetRunner::Action ReadClockAction()
{
    return ReadClock;
}

FleetRunner::Action SetClockAction(std::function<QDateTime()> time)
{
    // time() is called once per controller when its action starts, so each controller gets the
    // time of its own turn rather than the time the run began.
    return [time = std::move(time)](FleetController& controller) {
        return SetClock(controller, time());
    };
}

FleetRunner::Action JournalAction(const QString& folder)
{
    return [=](FleetController& controller) { return Journal(controller, folder); };
}
