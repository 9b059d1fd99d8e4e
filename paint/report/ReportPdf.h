#pragma once

// lib
#include "report/ReportDocument.h"

// Qt
#include <QString>

class QPagedPaintDevice;

// A4 portrait with the margins of the printed timing sheet.
void SetReportPageLayout(QPagedPaintDevice& device);

// Writes the document as a PDF file, atomically: a file that cannot be written leaves what was
// there before (or nothing) and sets `error`. Returns the page count, or 0 on failure.
int WriteReportPdf(const ReportDocument& document, const QString& path, QString* error);
