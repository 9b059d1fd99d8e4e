/*
 * Writes a report document to a PDF file on A4 portrait pages at 600 dpi. It draws through
 * PaintReport into a QSaveFile, so a failed draw or write leaves any file already at the path as
 * it was.
 */
#include "report/ReportPdf.h"

// lib
#include "report/ReportPages.h"

// Qt
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

void SetReportPageLayout(QPagedPaintDevice& device)
{
    // QMarginsF takes left, top, right, bottom: 18 mm on the left and 10 mm on the other sides.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 10, 10, 10), QPageLayout::Millimeter));
}

int WriteReportPdf(const ReportDocument& document, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return 0;
    }
    int pages = 0;
    {
        // The writer lives in its own scope, so it finishes the PDF into the file before commit
        // runs.
        QPdfWriter writer(&file);
        writer.setTitle(document.description);
        writer.setCreator(QStringLiteral("configvirm"));
        writer.setResolution(600);
        SetReportPageLayout(writer);
        pages = PaintReport(writer, document);
    }
    // Zero drawn pages count as failure; on success the page count is returned, and every failure
    // returns 0 with error set.
    if (pages == 0) {
        file.cancelWriting();
        *error = QStringLiteral("the report could not be drawn");
        return 0;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return 0;
    }
    return pages;
}
