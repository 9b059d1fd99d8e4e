#pragma once

// lib
#include "common/AppContext.h"
#include "report/ReportDocument.h"

// Qt
#include <QObject>

// Std
#include <functional>

class QPrinter;
class QWidget;

// The main window's "Печать…" and "Экспорт в PDF…": the project's timing sheet on paper through
// the system's print dialog, or as a PDF file; both show the pages in a preview.
class ReportActions final : public QObject {
public:
    ReportActions(AppContext& context, QWidget* window);

    // "Печать…": the preview, whose print button opens the system's print dialog.
    void Print();
    // "Экспорт в PDF…": asks for the file, writes it atomically, then previews what it holds.
    // A file that cannot be written is reported and an existing one stays as it was.
    void ExportPdf();

    // The document of the project as it stands, the current ring's edits included.
    [[nodiscard]] ReportDocument CurrentReport() const;

    // Shows the pages of a document on a printer in a modal preview; tests replace it, so no
    // modal loop runs.
    std::function<void(QPrinter& printer, const ReportDocument& document)> preview;

private:
    AppContext& m_context;
    QWidget* m_window;
};
