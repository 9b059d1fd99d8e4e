/*
 * Draws the recorder's runs for one ring as bars. The newest poll sits at the widget's right edge,
 * and SignalRecorder::kSpanMs fills the strip width; XOf maps a moment to x and MsAt maps x back.
 * ShowRing sets the ring and the row labels, setMarks sets the deviation moments, and paintEvent
 * reads the recorder afresh on each repaint. event answers tool tips through TextAt, which maps
 * the pointer back to a row, a moment and the run under it.
 */
#include "controller/SignalRecordView.h"

// lib
#include "controller/RecordBars.h"

// Qt
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

// Std
#include <algorithm>

using namespace heads;

SignalRecordView::SignalRecordView(const SignalRecorder& recorder, QWidget* parent)
    : QWidget(parent),
      m_recorder(recorder)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

QFont SignalRecordView::LabelFont() const
{
    QFont labelFont = font();
    labelFont.setPixelSize(kBarHeight);
    return labelFont;
}

void SignalRecordView::ShowRing(int ring, QStringList labels)
{
    const bool changed = labels != m_labels;
    m_ring = ring;
    m_labels = std::move(labels);
    if (changed) {
        // The labels are shown whole: the strip takes what is left of the width.
        const QFontMetrics metrics(LabelFont());
        int widest = 0;
        for (const QString& label : std::as_const(m_labels))
            widest = std::max(widest, metrics.horizontalAdvance(label));
        m_labelWidth = widest + 8;
        // The height follows the row count, 4 + 14 per row (46 for three rows), and is fixed so
        // that layouts cannot stretch the rows.
        setFixedHeight(sizeHint().height());
        updateGeometry();
    }
    update();
}

QSize SignalRecordView::sizeHint() const
{
    return {m_labelWidth + 2 * kMinimumStripWidth, RowTop(static_cast<int>(m_labels.size())) + 2};
}

QSize SignalRecordView::minimumSizeHint() const
{
    return {m_labelWidth + kMinimumStripWidth, sizeHint().height()};
}

int SignalRecordView::StripWidth() const
{
    // At least 1, so XOf and MsAt never divide by zero when the widget is narrow.
    return std::max(width() - m_labelWidth - 2, 1);
}

int SignalRecordView::XOf(std::int64_t ms) const
{
    const auto& polls = m_recorder.polls();
    // With no polls the moment itself counts as newest, which puts it at the right edge.
    const std::int64_t newest = polls.empty() ? ms : polls.back().ms;
    return m_labelWidth + StripWidth()
           - static_cast<int>((newest - ms) * StripWidth() / SignalRecorder::kSpanMs);
}

std::int64_t SignalRecordView::MsAt(int x) const
{
    const auto& polls = m_recorder.polls();
    const std::int64_t newest = polls.empty() ? 0 : polls.back().ms;
    // The strip's right edge is the newest poll, and every StripWidth pixels to the left is one
    // kSpanMs earlier.
    return newest
           - std::int64_t(m_labelWidth + StripWidth() - x) * SignalRecorder::kSpanMs / StripWidth();
}

void SignalRecordView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(LabelFont());
    painter.setPen(palette().color(QPalette::WindowText));
    for (int d = 0; d < m_labels.size(); ++d)
        painter.drawText(QRect(0, RowTop(d), m_labelWidth - 4, kBarHeight),
                         Qt::AlignRight | Qt::AlignVCenter, m_labels[d]);

    const int left = m_labelWidth;
    PaintRecordBars(painter, m_recorder.Runs(m_ring), [&](const StateRun& run) {
        // Runs of rows that have no label get an empty rectangle.
        if (run.direction >= m_labels.size())
            return QRect();
        // Runs that began before the visible span are clipped at the label column, and their width
        // is measured from the clipped x.
        const int x = std::max(XOf(run.startMs), left);
        return QRect(x, RowTop(run.direction), XOf(run.endMs) - x, kBarHeight);
    });

    painter.setPen(QPen(DeviationMarkColour(), 2));
    const int bottom = RowTop(static_cast<int>(m_labels.size()));
    for (const std::int64_t mark : m_marks)
        if (XOf(mark) >= left)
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
    const int row = (point.y() - RowTop(0)) / kRowPitch;
    // The y test is needed because integer division truncates toward zero: y = 1 gives (1 − 2) /
    // 14 = 0, which would read as row 0.
    if (point.y() < RowTop(0) || row >= m_labels.size())
        return {};
    if (point.x() < m_labelWidth)
        return m_labels[row];
    const std::int64_t ms = MsAt(point.x());
    // The stretch the moment falls in; at a change, the one that begins there.
    const std::vector<StateRun> runs = m_recorder.Runs(m_ring);
    const StateRun* found = nullptr;
    for (const StateRun& run : runs)
        if (run.direction == row && run.startMs <= ms && ms <= run.endMs)
            found = &run;
    if (!found)
        return {};
    return QString::fromStdString(RecordTime(ms).substr(11, 8)) + QStringLiteral("  ")
           + m_labels[row] + QStringLiteral(": ") + QString::fromStdString(StateName(found->state));
}

bool SignalRecordView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = TextAt(help->pos());
    if (hint.isEmpty()) {
        QToolTip::hideText();
        // With no hint, any shown tip is hidden; returning true skips the widget's own tool-tip
        // handling in both branches.
        event->ignore();
    } else {
        // The hint goes as soon as the pointer leaves the moment it tells of.
        QToolTip::showText(help->globalPos(), hint, this, QRect(help->pos().x(), 0, 1, height()));
    }
    return true;
}
