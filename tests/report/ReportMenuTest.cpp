// lib
#include "report/ReportPages.h"
#include "support/AppFixture.h"
#include "ui/ReportActions.h"

// Qt
#include <QAction>
#include <QFile>
#include <QPrinter>

namespace {

// "Печать…" and "Экспорт в PDF…" of the main window, with the preview replaced by painting the
// printer's pages into a PDF file.
class ReportMenuTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        auto* actions = windows->main()->findChild<ReportActions*>(QStringLiteral("ReportActions"));
        ASSERT_NE(actions, nullptr);
        actions->preview = [this](QPrinter& printer, const ReportDocument& report) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(tempPath("preview.pdf"));
            previewPages = PaintReport(printer, report);
            jobName = printer.docName();
        };
    }

    void trigger(const char* name)
    {
        auto* action = windows->main()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    int previewPages = -1;
    QString jobName;
};

TEST_F(ReportMenuTest, PrintShowsThePagesOfTheProjectAsItStands)
{
    trigger("PrintReport");
    EXPECT_EQ(previewPages, 6);
    EXPECT_TRUE(QFile::exists(tempPath("preview.pdf")));
}

TEST_F(ReportMenuTest, PrintJobIsNamedAfterTheProjectFile)
{
    dialogs.savePaths.push_back(tempPath("crossing-5.virm"));
    trigger("N17"); // "Сохранить проект"
    trigger("PrintReport");
    EXPECT_EQ(jobName, QStringLiteral("crossing-5.virm"));
}

TEST_F(ReportMenuTest, ExportWritesThePdfThenPreviewsIt)
{
    dialogs.savePaths.push_back(tempPath("sheet.pdf"));
    trigger("ExportReportPdf");
    QFile pdf(tempPath("sheet.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(previewPages, 6);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ReportMenuTest, ExportCancelledOrUnwritableWritesNothing)
{
    dialogs.savePaths = {QString(), tempDir.path()};
    trigger("ExportReportPdf"); // cancelled
    trigger("ExportReportPdf"); // a folder cannot be replaced by a file
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(dialogs.shown[0].text.contains(tempDir.path()));
    EXPECT_EQ(previewPages, -1);
}

} // namespace
