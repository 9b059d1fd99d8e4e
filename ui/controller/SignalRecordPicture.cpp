/*
 * Renders one ring's whole record into a white image sized to fit it. The image holds a bold
 * title, a label column as wide as the widest label plus 12 pixels, a 1200-pixel strip of bars per
 * direction, a time axis, deviation marks, and a legend with one row per shown state plus one for
 * the marks. Each band starts where the band above it ends. The time scale runs from the first
 * poll to the last, stretched to at least a minute. Bars, axis and marks are drawn only when the
 * record has polls; labels and legend are drawn either way.
 */
#include "controller/SignalRecordPicture.h"

// lib
#include "controller/RecordBars.h"

// Qt
#include <QPainter>

// Std
#include <algorithm>

using namespace heads;

namespace {

constexpr int kMargin = 10;
constexpr int kFontPixels = 13;
constexpr int kRowPitch = 22;
constexpr int kBarHeight = 16;
constexpr int kStripWidth = 1200;
constexpr int kAxisHeight = 34;
constexpr int kLegendPitch = 22;
constexpr int kSwatchWidth = 36;
// A record shorter than this is drawn over this much, so that a few seconds are not stretched
// over the whole width.
constexpr std::int64_t kShortestSpanMs = 60'000;

// Cuts fields out of the record time text by position: characters 11–18 are the time of day, 8–9
// the day, 5–6 the month and 0–3 the year, giving day.month.year before the time.
QString ClockTime(std::int64_t ms, bool withDate)
{
    const std::string text = RecordTime(ms); // "2024-03-01 08:00:00.400"
    const QString time = QString::fromStdString(text.substr(11, 8));
    if (!withDate)
        return time;
    return QString::fromStdString(text.substr(8, 2) + '.' + text.substr(5, 2) + '.'
                                  + text.substr(0, 4))
           + QLatin1Char(' ') + time;
}

// The step between the axis' ticks: the shortest of these that leaves at most a dozen.
std::int64_t TickStep(std::int64_t spanMs)
{
    // Example: a five-minute span is 60 steps of 5 s and 30 steps of 10 s, but only 10 steps of 30
    // s, so 30 s is chosen; a span longer than twelve 2-minute steps falls back to 5 minutes.
    for (const std::int64_t step : {5'000LL, 10'000LL, 30'000LL, 60'000LL, 120'000LL})
        if (spanMs / step <= 12)
            return step;
    return 300'000;
}

// The stretches of the ring's record that meet the first `directions` rows.
std::vector<StateRun> RunsOfRows(const SignalRecorder& recorder, int ring, int directions)
{
    std::vector<StateRun> runs = recorder.Runs(ring);
    // Without this, runs of directions beyond the labelled rows would be drawn below the last row
    // and listed in the legend.
    std::erase_if(runs, [directions](const StateRun& run) { return run.direction >= directions; });
    return runs;
}

// The states in the legend: every one the picture shows, in a fixed order.
std::vector<std::uint8_t> LegendStates(const std::vector<StateRun>& runs)
{
    // Duplicates are skipped and the states are then sorted by value, so the legend order does not
    // depend on which state appeared first.
    std::vector<std::uint8_t> states;
    for (const StateRun& run : runs)
        if (std::find(states.begin(), states.end(), run.state) == states.end())
            states.push_back(run.state);
    std::sort(states.begin(), states.end());
    return states;
}

} // namespace

QString RecordPictureTitle(const SignalRecorder& recorder, const RecordPictureContent& content)
{
    QString title = content.project + QStringLiteral(" — кольцо %1").arg(content.ring);
    const auto& polls = recorder.polls();
    if (!polls.empty()) {
        // The first ten characters are the whole date, so the end time carries its own date only
        // when the record crosses midnight.
        const bool sameDay =
            RecordTime(polls.front().ms).substr(0, 10) == RecordTime(polls.back().ms).substr(0, 10);
        title += QStringLiteral(" — часы ДК ") + ClockTime(polls.front().ms, true)
                 + QStringLiteral(" … ") + ClockTime(polls.back().ms, !sameDay);
    }
    return title;
}

QImage RenderRecordPicture(const SignalRecorder& recorder, const RecordPictureContent& content)
{
    QFont font;
    font.setPixelSize(kFontPixels);
    const QFontMetrics metrics(font);
    int labelWidth = 0;
    for (const QString& label : content.labels)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label));
    labelWidth += 12;

    const int directions = static_cast<int>(content.labels.size());
    const std::vector<StateRun> runs = RunsOfRows(recorder, content.ring, directions);
    const std::vector<std::uint8_t> legend = LegendStates(runs);
    // The marks get a legend row of their own, and only when there are any.
    const int legendRows = static_cast<int>(legend.size()) + (content.marks.empty() ? 0 : 1);

    const int titleHeight = metrics.height() + 12;
    const int rowsTop = kMargin + titleHeight;
    const int axisTop = rowsTop + directions * kRowPitch + 4;
    const int legendTop = axisTop + kAxisHeight;
    const int width = kMargin + labelWidth + kStripWidth + 2 * kMargin;
    const int height = legendTop + legendRows * kLegendPitch + kMargin;

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);

    QFont titleFont = font;
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, titleHeight),
                     Qt::AlignLeft | Qt::AlignTop, RecordPictureTitle(recorder, content));
    painter.setFont(font);

    const auto& polls = recorder.polls();
    const std::int64_t last = polls.empty() ? 0 : polls.back().ms;
    // Pulling `first` back to a minute before `last` keeps a short record to scale and keeps last
    // − first at least 60 000, so xOf never divides by zero once there are polls. Example: in a 20
    // s record, a run starting 20 s before the end is drawn at left + 40 000 × 1200 / 60 000 =
    // left + 800.
    const std::int64_t first =
        polls.empty() ? 0 : std::min(polls.front().ms, last - kShortestSpanMs);
    const int left = kMargin + labelWidth;
    const auto xOf = [&](std::int64_t ms) {
        return left + static_cast<int>((ms - first) * kStripWidth / (last - first));
    };

    for (int d = 0; d < directions; ++d)
        painter.drawText(QRect(kMargin, rowsTop + d * kRowPitch, labelWidth - 8, kBarHeight),
                         Qt::AlignRight | Qt::AlignVCenter, content.labels[d]);
    if (!polls.empty()) {
        PaintRecordBars(painter, runs, [&](const StateRun& run) {
            return QRect(xOf(run.startMs), rowsTop + run.direction * kRowPitch,
                         xOf(run.endMs) - xOf(run.startMs), kBarHeight);
        });

        // The axis: a tick at every whole step of the controller's clock, its time below it.
        painter.setPen(Qt::black);
        painter.drawLine(left, axisTop, left + kStripWidth, axisTop);
        const std::int64_t step = TickStep(last - first);
        // Rounds `first` up to the next whole step: first = 61 000 with a 30 s step gives 90 999 /
        // 30 000 = 3, so the first tick is at 90 000.
        for (std::int64_t tick = (first + step - 1) / step * step; tick <= last; tick += step) {
            const int x = xOf(tick);
            painter.drawLine(x, axisTop, x, axisTop + 5);
            // Each time is centred in an 80-pixel box under its tick.
            painter.drawText(QRect(x - 40, axisTop + 6, 80, metrics.height()), Qt::AlignCenter,
                             ClockTime(tick, false));
        }
        painter.setPen(QPen(DeviationMarkColour(), 2));
        for (const std::int64_t mark : content.marks)
            if (mark >= first && mark <= last)
                painter.drawLine(xOf(mark), rowsTop, xOf(mark), axisTop);
    }

    // The legend names what the bars and the marks mean.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const int top = legendTop + static_cast<int>(i) * kLegendPitch;
        PaintRecordSwatch(painter, legend[i], QRect(left, top, kSwatchWidth, kBarHeight));
        painter.setPen(Qt::black);
        QString name = QString::fromStdString(StateName(legend[i]));
        // Dangerous combinations are named as such beside their swatch.
        if (IsDangerous(legend[i]))
            name += QStringLiteral(" — опасное сочетание");
        painter.drawText(QRect(left + kSwatchWidth + 8, top, 400, kBarHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    if (!content.marks.empty()) {
        const int top = legendTop + static_cast<int>(legend.size()) * kLegendPitch;
        painter.setPen(QPen(DeviationMarkColour(), 2));
        // The marks' swatch is a short line in the mark colour, centred where a bar swatch would
        // be.
        painter.drawLine(left + kSwatchWidth / 2, top, left + kSwatchWidth / 2, top + kBarHeight);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left + kSwatchWidth + 8, top, 400, kBarHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("отклонение от проекта"));
    }
    return image;
}
