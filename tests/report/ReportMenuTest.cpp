// lib
#include "cli/CliRunner.h"
#include "common/ReportActions.h"
#include "controller/CommandTransport.h"
#include "report/ReportPages.h"
#include "support/AppFixture.h"

// Qt
#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTest>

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

// The text of a PDF as poppler reads it back.
QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext did not finish";
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ReportMenuTest, TheWindowsSheetOfASavedProjectIsTheCommandsSheet)
{
    const auto compare = [&](const char* what) {
        SCOPED_TRACE(what);
        dialogs.savePaths = {tempPath("window.pdf")};
        trigger("ExportReportPdf");
        // The command reads the same link settings file as the window's transport.
        const auto result =
            RunCli({QStringLiteral("report"), tempPath("walk.virm"), QStringLiteral("--out"),
                    tempPath("command.pdf"), QStringLiteral("--link"), tempPath("config.str")},
                   tempDir.path());
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QString window = PdfText(tempPath("window.pdf"));
        EXPECT_TRUE(window.contains(QStringLiteral("совпадают"))) << window.toStdString();
        EXPECT_FALSE(window.contains(QStringLiteral("не совпадают")));
        EXPECT_EQ(window, PdfText(tempPath("command.pdf")));
    };
    // A phase added, the project saved: its bytes in memory are those of the file, save for the
    // CRC-32 values that only the file carries.
    QTest::mouseClick(find<QAbstractButton>(windows->main(), "BitBtn1"), Qt::LeftButton);
    dialogs.savePaths = {tempPath("walk.virm")};
    trigger("N17");
    compare("saved");
    // Opened again, as the file is before it is printed another day.
    dialogs.openPaths = {tempPath("walk.virm")};
    trigger("N16");
    compare("opened, without a link settings file");
    Communic settings;
    SetDefaultLinkSettings(settings);
    settings.setPort(12000);
    ASSERT_TRUE(transport->SaveLinkSettings(settings));
    compare("with the link settings saved");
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
