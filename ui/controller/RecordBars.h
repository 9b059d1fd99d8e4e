#pragma once

// lib
#include "controller/SignalRecorder.h"

// Qt
#include <QColor>
#include <QRect>
#include <QString>

// Std
#include <functional>
#include <vector>

class QPainter;

// The record's stretches as bars, for the strip in the window and the saved picture alike: the
// signal states in the phase diagram's colours, a combination of lamps no state has as stripes of
// its lamps' colours (crossed through where it is dangerous), and a stretch without answers
// hatched grey, so that no picture shows a colour that was not seen.
void PaintRecordBars(QPainter& painter, const std::vector<heads::StateRun>& runs,
                     const std::function<QRect(const heads::StateRun&)>& rectOf);

// One swatch of the legend: a bar of `state` (a seen state or kNoData) in `rect`.
void PaintRecordSwatch(QPainter& painter, std::uint8_t state, const QRect& rect);

// The colour of the lines that mark steps deviating from the program.
[[nodiscard]] QColor DeviationMarkColour();
