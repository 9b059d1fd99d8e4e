// make-screenshots OUTPUT_DIR: renders every window of the documentation offscreen with
// QWidget::grab() into PNG files.

// lib
#include "app/Startup.h"
#include "common/Dialogs.h"
#include "controller/CommandTransport.h"
#include "docs/shots/Shot.h"
#include "model/ProjectDocument.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

// Std
#include <cstdio>
#include <memory>

std::vector<Shot>& RegisteredShots()
{
    static std::vector<Shot> shots;
    return shots;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"));
    QDir().mkpath(out.path());
    for (const auto& shot : RegisteredShots()) {
        // Every picture starts from a freshly started configurator.
        QtDialogs dialogs;
        auto store = std::make_unique<ProjectStore>();
        ProjectDocument document(*store);
        CommandTransport transport(
            0); // a free port: pictures are made beside a running configurator
        AppContext context{document, dialogs, transport};
        const auto windows = StartConfigurator(context);
        QWidget* widget = shot.prepare(*windows);
        widget->show();
        QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(shot.fileName));
        if (!widget->grab().save(path)) {
            std::fprintf(stderr, "make-screenshots: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
