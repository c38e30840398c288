// The program as its main starts it, ending once its main window has been painted.
#include "link/bridgelibrary.h"
#include "platform/bridge/linuxbridge.h"
#include "platform/window/application.h"
#include "shown.h"
#include "ui/korvozantapp.h"

int main(int argc, char** argv) {
    korvo::window::Application application(argc, argv);
    korvo::bridge::LinuxBridge bridge;
    korvo::link::InstallBridge(bridge);
    korvo::ui::CKorvoZantApp app;
    if (!app.InitInstance()) return 1;
    ExitWhenShown();
    return application.Run();
}
