#pragma once

// lib
#include "controller/SignalRecorder.h"

// Qt
#include <QImage>
#include <QStringList>

// Std
#include <vector>

// The record of one ring as a picture to attach to a commissioning report: a title, one row per
// direction with its full name, the stretches as the strip draws them over the whole record, a
// time axis in the controller's clock times, the deviation marks and a legend of what it shows.
struct RecordPictureContent {
    QString project; // the project's name
    int ring = 1;
    QStringList labels; // by direction
    std::vector<std::int64_t> marks; // moments of deviations from the program
};

[[nodiscard]] QImage RenderRecordPicture(const heads::SignalRecorder& recorder,
                                         const RecordPictureContent& content);

// "Ленина-Мира — кольцо 1 — часы ДК 01.03.2024 08:00:00 … 08:10:00", the span of the record.
[[nodiscard]] QString RecordPictureTitle(const heads::SignalRecorder& recorder,
                                         const RecordPictureContent& content);
