// The desktop configurator: creates the process-wide objects and the windows, then runs.

// lib
#include "app/ConfigApplication.h"
#include "editor/Unit1.h"
#include "link/CommandTransport.h"
#include "model/ProjectDocument.h"
#include "ui/AppWindows.h"
#include "ui/Dialogs.h"

// Std
#include <memory>

int main(int argc, char** argv)
{
    ConfigApplication app(argc, argv);
    QtDialogs dialogs;
    app.setDialogs(&dialogs);

    auto store = std::make_unique<ProjectStore>();
    ProjectDocument document(*store);
    CommandTransport transport;
    AppContext context{document, dialogs, transport};
    AppWindows windows(context);
    windows.main()->show();
    return app.exec();
}
