/*
 * Builds the timing-sheet document from the current project and hands it to a preview, either at
 * once for printing or after writing it to a PDF file the user chose. The preview is a replaceable
 * function member whose default is a modal Qt print preview.
 */
#include "common/ReportActions.h"

// lib
#include "common/Dialogs.h"
#include "common/ProposedFileName.h"
#include "controller/CommandTransport.h"
#include "model/ProjectDocument.h"
#include "report/ReportContent.h"
#include "report/ReportPages.h"
#include "report/ReportPdf.h"

// Qt
#include <QDate>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void ShowPreview(QWidget* window, QPrinter& printer, const ReportDocument& document)
{
    QPrintPreviewDialog dialog(&printer, window);
    dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // The lambda keeps a reference to the document. That holds because exec below blocks until the
    // dialog closes, and the caller's document is still alive until then.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) { PaintReport(*target, document); });
    dialog.exec();
}

// The paper of the timing sheet and the job's name, which the print system shows and names
// its output after.
void SetReportPrinter(QPrinter& printer, const ReportDocument& document)
{
    SetReportPageLayout(printer);
    printer.setDocName(document.jobName);
}

} // namespace

ReportActions::ReportActions(AppContext& context, QWidget* window)
    : QObject(window),
      preview([window](QPrinter& printer, const ReportDocument& document) {
          ShowPreview(window, printer, document);
      }),
      m_context(context),
      m_window(window)
{
    setObjectName(QStringLiteral("ReportActions"));
}

ReportDocument ReportActions::CurrentReport() const
{
    const ProjectStore& store = m_context.document.store();
    ReportOptions options;
    // Each report is stamped with the date on which it is built.
    options.printedOn = QDate::currentDate();
    // The link details are read again from the transport's settings file for every report.
    options.link = ReadReportLink(m_context.transport.settingsPath());
    options.storedRings = InspectStoreRings(store);
    return BuildReport(store, options);
}

void ReportActions::Print()
{
    const ReportDocument document = CurrentReport();
    QPrinter printer(QPrinter::HighResolution);
    SetReportPrinter(printer, document);
    preview(printer, document);
}

void ReportActions::ExportPdf()
{
    const QString path = m_context.dialogs.saveFileName(
        m_window, QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"),
        ProposedFileName(m_context.document.store(), QStringLiteral(".pdf")));
    // An empty path means the dialog was cancelled, so nothing is built or written.
    if (path.isEmpty())
        return;
    const ReportDocument document = CurrentReport();
    QString error;
    // A result of zero means the write failed: the error text goes into the message and no preview
    // follows.
    if (WriteReportPdf(document, path, &error) == 0) {
        m_context.dialogs.message(
            m_window, QMessageBox::Critical, QStringLiteral("Ошибка"),
            QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), QMessageBox::Ok);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetReportPrinter(printer, document);
    preview(printer, document);
}
