/*
 * Starts the toolkit, installs the Linux bridge for the controller link, then runs start-up; if
 * start-up fails, the program exits with 1, otherwise it enters the event loop.
 */
#include "link/bridgelibrary.h"
#include "platform/bridge/linuxbridge.h"
#include "platform/window/application.h"
#include "ui/korvozantapp.h"

int main(int argc, char** argv) {
    korvo::window::Application application(argc, argv);
    korvo::bridge::LinuxBridge bridge;
    korvo::link::InstallBridge(bridge);

    korvo::ui::CKorvoZantApp app;
    if (!app.InitInstance()) return 1;
    return application.Run();
}
