#pragma once

// lib
#include "editor/DiagramLayout.h"
#include "report/ReportDocument.h"

// Qt
#include <QRect>
#include <QRectF>

// Std
#include <vector>

class QPagedPaintDevice;
class QPainter;

// Paints the document on the pages of a paged device (a PDF writer, a printer), A4 with its
// margins already set, every page under a header (description, file name, date of printing)
// and above "Страница N из M". Returns the number of pages, or 0 when the device cannot be
// painted on.
int PaintReport(QPagedPaintDevice& device, const ReportDocument& document);

// Paints the part `source` (client-area pixels) of a phase diagram into `target` with the main
// window's painter: the report's diagram pages are the window's picture, scaled.
void PaintDiagramPart(QPainter& painter, const DiagramLayout& layout, const QRect& source,
                      const QRectF& target);

// One page-wide slice of a diagram too wide for the page: its columns from `left`, and whether
// the label column is painted again before them.
struct DiagramSlice {
    int left = 0;
    int width = 0;
    bool withLabels = false;
    bool operator==(const DiagramSlice&) const = default;
};

// Cuts a diagram `width` pixels wide into slices of at most `sliceWidth` pixels. Every slice
// after the first begins with the label column (the first `labelWidth` pixels) again, so that
// each page names its rows, unless a page is too narrow to give that room.
[[nodiscard]] std::vector<DiagramSlice> DiagramSlices(int width, int sliceWidth, int labelWidth);
