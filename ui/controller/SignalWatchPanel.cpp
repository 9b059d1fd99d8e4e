#include "controller/SignalWatchPanel.h"

// lib
#include "common/Widgets.h"
#include "controller/SignalHeads.h"
#include "controller/SignalHeadsView.h"
#include "model/ProjectStore.h"

// Qt
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// Std
#include <charconv>

namespace {

const QString kStaleText = QStringLiteral("устарело");

int WholeValue(const AnswerMap& answer, const char* key)
{
    const std::string text = answer.value(key);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

int SecondsBetween(std::int64_t fromMs, std::int64_t toMs)
{
    return static_cast<int>((toMs - fromMs) / 1000);
}

} // namespace

SignalWatchPanel::SignalWatchPanel(const ProjectStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(store)
{
    m_heads = Named(new SignalHeadsView, "SignalHeads");
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_heads);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(m_heads->sizeHint().height() + 18);

    m_phaseTime = Named(new QLabel, "LabelPhaseTime");
    m_phaseTime->setMinimumWidth(120);
    m_phaseTime->setWordWrap(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_phaseTime);
}

std::int64_t SignalWatchPanel::NowMs() const
{
    // The clock's date and time of day, whatever its zone: the controller has no zone either.
    const QDateTime now = m_clock();
    return QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch();
}

void SignalWatchPanel::ShowPoll(int ring, const AnswerMap& answer)
{
    const std::int64_t now = NowMs();
    const auto readings = heads::ReadHeads(m_store.projectBlockOfRing(ring - 1), answer);
    heads::RecordedPoll poll;
    poll.ms = now;
    poll.ring = ring;
    if (answer.value("WORK") == "PROGRAM") {
        poll.program = WholeValue(answer, "PROGRAM");
        poll.phase = WholeValue(answer, "PROG_FAZA");
    }
    poll.states.reserve(readings.size());
    for (const auto& reading : readings)
        poll.states.push_back(heads::ShownState(reading.lamps));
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

    const auto phaseSince = m_recorder.PhaseSince(ring);
    m_phaseTime->setText(phaseSince ? QStringLiteral("Фаза %1 идёт %2 с")
                                          .arg(WholeValue(answer, "PROG_FAZA"))
                                          .arg(SecondsBetween(*phaseSince, now))
                                    : QString());
}

void SignalWatchPanel::ShowUnanswered()
{
    m_recorder.AddGap(NowMs());
    m_heads->setStale(true);
    m_phaseTime->setText(kStaleText);
}
