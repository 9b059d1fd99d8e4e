/*
 * Shows a live watch of one controller ring. Each answered poll goes through ShowPoll, which
 * stamps it with the followed controller time and stores it in the recorder. ShowPoll then
 * refreshes the heads, the strip and the phase time, and rechecks timing against the program. The
 * followed time is the last controller clock reading plus the steady time elapsed since, or the PC
 * clock until a reading exists. ShowWatchStarted arms the next poll as the watch start, while
 * ShowUnanswered and ShowWatchStopped add gaps and mark the heads stale. SaveRecord writes a CSV
 * with planned times and a PNG beside it.
 */
#include "controller/SignalWatchPanel.h"

// lib
#include "common/Dialogs.h"
#include "common/ProposedFileName.h"
#include "common/Widgets.h"
#include "controller/SignalHeads.h"
#include "controller/SignalHeadsView.h"
#include "controller/SignalRecordPicture.h"
#include "controller/SignalRecordView.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "model/SafeFileWriter.h"
#include "params/DirectionLabel.h"

// Qt
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Std
#include <charconv>
#include <map>
#include <memory>

namespace {

const QString kStaleText = QStringLiteral("устарело");
const QString kStoppedText = QStringLiteral("наблюдение остановлено");
const QString kClockFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// The whole text must parse as a decimal int; a missing, partial or overflowing value gives 0, so
// "12a" gives 0, not 12.
int WholeValue(const AnswerMap& answer, const char* key)
{
    const std::string text = answer.value(key);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

int SecondsBetween(std::int64_t fromMs, std::int64_t toMs)
{
    // Integer division truncates toward zero, so 2 999 ms counts as 2 s.
    return static_cast<int>((toMs - fromMs) / 1000);
}

} // namespace

SignalWatchPanel::SignalWatchPanel(const ProjectStore& store, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_dialogs(dialogs)
{
    m_heads = Named(new SignalHeadsView, "SignalHeads");
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_heads);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Fixed to the heads' height, which ShowHeads never changes, plus 18 pixels.
    scroll->setFixedHeight(m_heads->sizeHint().height() + 18);

    m_phaseTime = Named(new QLabel, "LabelPhaseTime");
    m_phaseTime->setMinimumWidth(120);
    m_phaseTime->setWordWrap(true);
    m_controllerClockText = Named(new QLabel, "LabelControllerClock");
    m_controllerClockText->setToolTip(
        QStringLiteral("Часы ДК: прочитаны при запуске слежения и после потери связи, между "
                       "чтениями идут по часам ПК"));
    // The timer is held by a shared pointer so it lives as long as the lambda that copies it;
    // being steady, it is unaffected by changes to the PC clock.
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    m_steadyClock = [steady] { return steady->elapsed(); };

    m_recordView = Named(new SignalRecordView(m_recorder), "SignalRecord");
    // The strip takes the panel's whole width; many directions scroll it up and down.
    auto* recordScroll = new QScrollArea;
    recordScroll->setWidget(m_recordView);
    recordScroll->setWidgetResizable(true);
    recordScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for six rows of the strip; more directions scroll.
    recordScroll->setFixedHeight(6 * SignalRecordView::kRowPitch + 8);
    auto* save = Named(new QPushButton(QStringLiteral("Сохранить запись…")), "ButtonSaveRecord");
    connect(save, &QPushButton::clicked, this, [this] { SaveRecord(); });

    auto* headsRow = new QHBoxLayout;
    headsRow->addWidget(scroll, 1);
    auto* timeColumn = new QVBoxLayout;
    timeColumn->addWidget(m_phaseTime);
    timeColumn->addWidget(m_controllerClockText);
    headsRow->addLayout(timeColumn);
    m_timingSummary = Named(new QLabel, "LabelTimingCheck");
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(m_timingSummary, 1);
    recordRow->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(headsRow);
    layout->addWidget(recordScroll);
    layout->addLayout(recordRow);
}

QStringList SignalWatchPanel::DirectionLabels(int ring, int directions) const
{
    // Rings are counted from 1 here and from 0 in the store.
    const ProjectBlock& block = m_store.projectBlockOfRing(ring - 1);
    QStringList labels;
    for (int d = 0; d < directions; ++d)
        labels << QString::number(d + 1) + QLatin1Char(' ')
                      + QString::fromStdString(DirectionLabel(block, d));
    return labels;
}

std::int64_t SignalWatchPanel::PcMs() const
{
    // The clock's date and time of day, whatever its zone: the controller has no zone either.
    const QDateTime now = m_clock();
    // The local date and time fields are relabelled as UTC, the same way ShowControllerClock
    // stores its readings, so both clocks give milliseconds on one scale and either can stand in
    // for the other.
    return QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch();
}

std::int64_t SignalWatchPanel::ControllerMs() const
{
    // Until the controller's clock is read (its first reading failed) the PC's stands in.
    if (!m_controllerClock)
        return PcMs();
    // Example: a reading of 08:00:00 taken 2 500 ms of steady time ago gives 08:00:02.500.
    return m_controllerClock->toMSecsSinceEpoch() + m_steadyClock() - m_controllerClockReadAt;
}

void SignalWatchPanel::ShowPoll(int ring, const AnswerMap& answer)
{
    // Taken once, so the poll's stamp, the watch start and every seconds count below use the same
    // moment.
    const std::int64_t now = ControllerMs();
    const auto readings = heads::ReadHeads(m_store.projectBlockOfRing(ring - 1), answer);
    heads::RecordedPoll poll;
    poll.ms = now;
    poll.pcMs = PcMs();
    poll.ring = ring;
    // Program and phase are recorded only while the controller reports program work; otherwise the
    // poll keeps their defaults.
    if (answer.value("WORK") == "PROGRAM") {
        poll.program = WholeValue(answer, "PROGRAM");
        poll.phase = WholeValue(answer, "PROG_FAZA");
    }
    if (m_watchStartPending) {
        m_watchStartPending = false;
        m_watchStartMs = now;
    }
    poll.states.reserve(readings.size());
    // As seen: lamps that no signal state has are kept as they were lit.
    for (const auto& reading : readings)
        poll.states.push_back(heads::SeenState(reading.lamps));
    // Added before StateSince and PhaseSince are asked, so a change at this poll counts with `now`
    // as its start.
    m_recorder.Add(std::move(poll));

    std::vector<SignalHeadsView::Head> shown;
    shown.reserve(readings.size());
    for (std::size_t d = 0; d < readings.size(); ++d) {
        const auto since = m_recorder.StateSince(ring, static_cast<int>(d));
        shown.push_back(
            {readings[d], since ? std::optional(SecondsBetween(*since, now)) : std::nullopt});
    }
    m_heads->ShowHeads(std::move(shown));
    m_heads->setStale(false);
    // The labels are rebuilt on every poll; ShowRing relays itself out only when they differ.
    m_recordView->ShowRing(ring, DirectionLabels(ring, static_cast<int>(readings.size())));

    const auto phaseSince = m_recorder.PhaseSince(ring);
    m_phaseTime->setText(phaseSince ? QStringLiteral("Фаза %1 идёт %2 с")
                                          .arg(WholeValue(answer, "PROG_FAZA"))
                                          .arg(SecondsBetween(*phaseSince, now))
                                    : QString());
    ShowFollowedClock();
    CompareWithProgram(ring, now);
}

void SignalWatchPanel::ShowControllerClock(const QDateTime& controllerTime)
{
    // Followed as a plain date and time: the controller knows no zone and no daylight saving.
    m_controllerClock = QDateTime(controllerTime.date(), controllerTime.time(), Qt::UTC);
    m_controllerClockReadAt = m_steadyClock();
    ShowFollowedClock();
}

void SignalWatchPanel::ShowFollowedClock()
{
    if (!m_controllerClock) {
        m_controllerClockText->clear();
        return;
    }
    const QDateTime followed =
        m_controllerClock->addMSecs(m_steadyClock() - m_controllerClockReadAt);
    m_controllerClockText->setText(QStringLiteral("Часы ДК: ") + followed.toString(kClockFormat));
}

void SignalWatchPanel::CompareWithProgram(int ring, std::int64_t now)
{
    // The comparison changes only where a phase changes; it goes over the whole record then.
    if (m_recorder.PhaseSince(ring) != now && ring == m_checkedRing)
        return;
    m_checkedRing = ring;
    const RingImage& image = m_store.imageOfRing(ring - 1);
    // The whole record from the watch start is checked each time, and each deviation's moment
    // becomes a mark on the strip.
    m_timingCheck =
        heads::CheckTiming(m_recorder.polls(), ring, image.project, image.programs, m_watchStartMs);
    std::vector<std::int64_t> marks;
    for (const auto& deviation : m_timingCheck.deviations)
        marks.push_back(deviation.ms);
    m_recordView->setMarks(std::move(marks));
    m_timingSummary->setText(QString::fromStdString(heads::TimingSummary(m_timingCheck)));
}

void SignalWatchPanel::ShowUnanswered()
{
    // The gap is stamped in controller time like the polls, so the record stays on one time scale.
    m_recorder.AddGap(ControllerMs());
    m_heads->setStale(true);
    m_phaseTime->setText(kStaleText);
    m_recordView->update();
}

void SignalWatchPanel::ShowWatchStarted()
{
    // The watch begins with its first poll, stamped by the clock the watch reads.
    m_watchStartPending = true;
    // Zero matches no ring, so the next poll always runs the check.
    m_checkedRing = 0;
    m_timingCheck = {};
    m_recordView->setMarks({});
    m_timingSummary->clear();
    m_controllerClockText->setEnabled(true);
}

void SignalWatchPanel::ShowWatchStopped()
{
    // A gap is added only after some poll, so a watch that got no answer leaves the record empty.
    if (!m_recorder.polls().empty())
        m_recorder.AddGap(ControllerMs());
    m_heads->setStale(true);
    m_phaseTime->setText(kStoppedText);
    // The clock shown was the controller's when last polled, not now.
    m_controllerClockText->setEnabled(false);
    m_recordView->update();
}

heads::PlannedSeconds SignalWatchPanel::PlannedOfProject() const
{
    // Each program's cycle is laid out once, the first time a stretch of it is asked for.
    auto cycles = std::make_shared<std::map<std::pair<int, int>, CycleStates>>();
    // The function holds `this`, so it may be called only while the panel lives; its copies share
    // one cache through `cycles`.
    return [this, cycles](int ring, int program, int phase, int direction,
                          std::uint8_t state) -> std::optional<int> {
        // A ring or program out of range gives no planned time, rather than indexing past the
        // store's rings or programs.
        if (ring < 1 || ring > layout::kMaxRings || program < 1 || program > layout::kMaxPrograms)
            return std::nullopt;
        const RingImage& image = m_store.imageOfRing(ring - 1);
        auto found = cycles->find({ring, program});
        if (found == cycles->end())
            found =
                cycles
                    ->emplace(std::pair{ring, program},
                              CycleStates(image.project, ProgramBytes(image.programs, program - 1)))
                    .first;
        // Looks the stretch up in the cycle cached for this ring and program, built on first use
        // from the project and that program's bytes.
        return heads::PlannedStretch(found->second, phase, direction, state);
    };
}

void SignalWatchPanel::SaveRecord()
{
    const QString csvPath = m_dialogs.saveFileName(
        this, QStringLiteral("Запись сигналов (*.csv)"), QStringLiteral("csv"),
        ProposedFileName(m_store, QStringLiteral("-запись.csv")));
    if (csvPath.isEmpty())
        return;
    const QFileInfo csvFile(csvPath);
    // The picture takes the CSV's folder and base name with .png, so rec.csv gets rec.png beside
    // it.
    const QString pngPath =
        csvFile.dir().filePath(csvFile.completeBaseName() + QStringLiteral(".png"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QString project =
        QFileInfo(QString::fromStdString(m_store.fileName())).completeBaseName();
    // The picture shows the ring, labels and marks the strip last showed, and it is rendered into
    // memory before any file is written.
    RenderRecordPicture(m_recorder,
                        {project.isEmpty() ? QStringLiteral("Проект без имени") : project,
                         m_recordView->ring(), m_recordView->labels(), m_recordView->marks()})
        .save(&buffer, "PNG");
    const std::string csv = m_recorder.Csv(PlannedOfProject());
    QString reason;
    // The CSV is written first and the first failure reports and stops, so a failed CSV write
    // leaves no new PNG.
    for (const auto& [path, content] :
         {std::pair{csvPath, QByteArrayView(csv.data(), static_cast<qsizetype>(csv.size()))},
          std::pair{pngPath, QByteArrayView(png)}}) {
        if (!WriteFileSafely(path, content, &reason)) {
            m_dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"),
                              QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason),
                              QMessageBox::Ok);
            return;
        }
    }
}
