// Saves the main window and the dialogs as PNG pictures, headless:
//   QT_QPA_PLATFORM=offscreen ui_pictures <folder>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window/application.h"
#include "platform/window/picture.h"
#include "platform/window/programfolder.h"
#include "res/resource.h"
#include "samples.h"
#include "support/controller_emulator.h"
#include "support/pty_bridge.h"
#include "uidriver.h"
#include "ui/korvozantapp.h"

namespace {

using namespace korvo;

bool Save(const window::Wnd& wnd, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name;
    const bool saved = window::SaveWindowPicture(wnd, path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string out = argv[1];
    window::Application application(argc, argv);
    uitest::TempFolder folder;
    uitest::WriteTable(uitest::SampleTable(), folder.Path());
    window::ScopedProgramFolder programFolder(folder.Path());

    ui::CKorvoZantApp app;
    if (!app.InitInstance()) return 1;
    bool ok = Save(*app.MainFrame(), out, "main-window.png");

    uitest::UiDriver driver;
    auto saveAndClose = [&](const char* name) {
        return [&ok, &out, name](window::Dialog& dialog) {
            ok = Save(dialog, out, name) && ok;
            dialog.EndDialog(window::IDCANCEL);
        };
    };
    driver.Expect(res::IDD_HAUSCODE, saveAndClose("dialog-hauscode.png"));
    app.MainFrame()->SendCommand(res::ID_HAUSCODE);

    {
        testsupport::ControllerEmulator controller;
        controller.SetFirmwareVersion(102);
        controller.SetClock({0x05, 0x03, 0x24, 0x09, 0x07, 0x30});
        testsupport::PtyBridge bridge(controller);
        driver.Expect(res::IDD_STARTINTERVALL, saveAndClose("dialog-startzeit.png"));
        app.MainFrame()->SendCommand(res::ID_UEBERTRAGEN);
        driver.Expect(res::IDD_ABOUTBOX, saveAndClose("dialog-info.png"));
        app.MainFrame()->SendCommand(res::ID_APP_ABOUT);
    }
    driver.Expect(res::IDD_ABOUTBOX, saveAndClose("dialog-info-ohne-geraet.png"));
    app.MainFrame()->SendCommand(res::ID_APP_ABOUT);
    return ok ? 0 : 1;
}
