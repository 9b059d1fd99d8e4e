#include "report/ReportPdf.h"

// lib
#include "model/SafeFileWriter.h"
#include "report/ReportPages.h"

// Qt
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

void SetReportPageLayout(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 10, 10, 10), QPageLayout::Millimeter));
}

int WriteReportPdf(const ReportDocument& document, const QString& path, QString* error)
{
    // The document is made whole in memory first, so a file is only ever replaced by a
    // complete one.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(document.description);
        writer.setCreator(QStringLiteral("configvirm"));
        writer.setResolution(600);
        SetReportPageLayout(writer);
        pages = PaintReport(writer, document);
    }
    if (pages == 0) {
        *error = QStringLiteral("the report could not be drawn");
        return 0;
    }
    return WriteFileSafely(path, pdf, error) ? pages : 0;
}
