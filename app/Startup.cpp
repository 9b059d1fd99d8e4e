/*
 * Brings the configurator up in a fixed order: the saved link settings, an empty project, the
 * windows, then the UDP endpoint.
 */
#include "app/Startup.h"

// lib
#include "controller/CommandTransport.h"
#include "editor/Unit1.h"
#include "model/ProjectDocument.h"

std::unique_ptr<AppWindows> StartConfigurator(AppContext& context)
{
    auto& transport = context.transport;
    transport.ApplyLinkSettings(transport.LoadLinkSettings());

    auto& store = context.document.store();
    store.NewProject();
    // Cleared after NewProject, so the empty project starts out as unchanged.
    store.setModified(false);

    // The windows are built before UDP starts because a failure is reported through the main
    // window.
    auto windows = std::make_unique<AppWindows>(context);
    if (!transport.StartUdp()) {
        // The serial link still works; the user must know why Ethernet answers never arrive.
        windows->main()->ShowLinkNotice(
            QStringLiteral("Порт UDP %1 занят (%2): ответы ДК по Ethernet не принимаются, "
                           "связь через USB доступна.")
                .arg(transport.receivePort())
                .arg(transport.udpError()));
    }
    return windows;
}
