#include "controller/SignalRecordView.h"

// lib
#include "diagram/DiagramPainter.h"

// Qt
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

// Std
#include <algorithm>

using namespace heads;

namespace {

constexpr int kStripWidth =
    static_cast<int>(SignalRecorder::kSpanMs / SignalRecordView::kMsPerPixel);

} // namespace

SignalRecordView::SignalRecordView(const SignalRecorder& recorder, QWidget* parent)
    : QWidget(parent),
      m_recorder(recorder)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

void SignalRecordView::ShowRing(int ring, QStringList labels)
{
    const bool resized = labels.size() != m_labels.size();
    m_ring = ring;
    m_labels = std::move(labels);
    if (resized) {
        setFixedSize(sizeHint());
        updateGeometry();
    }
    update();
}

QSize SignalRecordView::sizeHint() const
{
    return {kLabelWidth + kStripWidth + 4, RowTop(static_cast<int>(m_labels.size())) + 2};
}

int SignalRecordView::XOf(std::int64_t ms) const
{
    const auto& polls = m_recorder.polls();
    const std::int64_t newest = polls.empty() ? ms : polls.back().ms;
    return kLabelWidth + kStripWidth
           - static_cast<int>((newest - ms + kMsPerPixel / 2) / kMsPerPixel);
}

void SignalRecordView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QFont font = painter.font();
    font.setPixelSize(kBarHeight);
    painter.setFont(font);
    // The strip fits the window beside the labels: a long label is cut, its hint tells it whole.
    const QFontMetrics metrics(font);
    for (int d = 0; d < m_labels.size(); ++d)
        painter.drawText(QRect(0, RowTop(d), kLabelWidth - 4, kBarHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(m_labels[d], Qt::ElideRight, kLabelWidth - 4));

    // Each direction's bar runs from a poll of the ring to its next poll, or to a gap; polls
    // that show the same state make one bar.
    const auto& polls = m_recorder.polls();
    std::vector<StateBar> bars;
    const auto rows = static_cast<std::size_t>(m_labels.size());
    std::vector<std::optional<std::pair<int, std::uint8_t>>> open(rows); // start x, state
    const auto close = [&](std::size_t d, int x) {
        if (open[d] && x > open[d]->first)
            bars.push_back(
                {QRect(open[d]->first, RowTop(static_cast<int>(d)), x - open[d]->first, kBarHeight),
                 open[d]->second});
        open[d].reset();
    };
    for (const RecordedPoll& poll : polls) {
        if (poll.answered() && poll.ring != m_ring)
            continue;
        const int x = XOf(poll.ms);
        for (std::size_t d = 0; d < rows; ++d) {
            const bool shown = d < poll.states.size();
            if (shown && open[d] && open[d]->second == poll.states[d])
                continue;
            close(d, x);
            if (shown)
                open[d] = std::pair{x, poll.states[d]};
        }
    }
    for (std::size_t d = 0; d < rows; ++d)
        close(d, kLabelWidth + kStripWidth);
    PaintStateBars(painter, bars);

    painter.setPen(QPen(Qt::magenta, 2));
    const int bottom = RowTop(static_cast<int>(m_labels.size()));
    for (const std::int64_t mark : m_marks)
        painter.drawLine(XOf(mark), 0, XOf(mark), bottom);
}

void SignalRecordView::setMarks(std::vector<std::int64_t> marks)
{
    if (marks == m_marks)
        return;
    m_marks = std::move(marks);
    update();
}

QString SignalRecordView::TextAt(const QPoint& point) const
{
    const auto& polls = m_recorder.polls();
    const int row = (point.y() - RowTop(0)) / kRowPitch;
    if (point.y() < RowTop(0) || row >= m_labels.size())
        return {};
    if (point.x() < kLabelWidth)
        return m_labels[row];
    if (polls.empty())
        return {};
    const std::int64_t ms =
        polls.back().ms - std::int64_t(kLabelWidth + kStripWidth - point.x()) * kMsPerPixel;
    // The latest poll of the ring at or before the moment pointed at.
    const auto after =
        std::upper_bound(polls.begin(), polls.end(), ms,
                         [](std::int64_t t, const RecordedPoll& p) { return t < p.ms; });
    for (auto it = std::make_reverse_iterator(after); it != polls.rend(); ++it) {
        if (!it->answered())
            return {};
        if (it->ring != m_ring)
            continue;
        if (static_cast<std::size_t>(row) >= it->states.size())
            return {};
        return QString::fromStdString(RecordTime(ms).substr(11, 8)) + QStringLiteral("  ")
               + m_labels[row] + QStringLiteral(": ")
               + QString::fromUtf8(StateName(it->states[static_cast<std::size_t>(row)]));
    }
    return {};
}

bool SignalRecordView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = TextAt(help->pos());
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // The hint goes as soon as the pointer leaves the second it tells of.
        QToolTip::showText(help->globalPos(), hint, this, QRect(help->pos().x(), 0, 1, height()));
    }
    return true;
}
