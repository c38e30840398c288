// Saves the main window and the dialogs as PNG pictures, headless (run under LANG=de_DE.UTF-8
// as a German user has it):
//   QT_QPA_PLATFORM=offscreen ui_pictures <folder>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "base/cp1252.h"
#include "platform/window/application.h"
#include "platform/window/modalhook.h"
#include "platform/window/programfolder.h"
#include "platform/window/testing.h"
#include "res/resource.h"
#include "samples.h"
#include "store/codecs.h"
#include "support/capabilities.h"
#include "support/controller_emulator.h"
#include "support/pty_bridge.h"
#include "ui/korvozantapp.h"
#include "uidriver.h"

namespace {

using namespace korvo;

// Saves the picture of every message box and answers it with OK.
class BoxPicture : public window::ModalHook {
public:
    BoxPicture(const std::string& folder, const char* name) : m_path(folder + "/" + name) {}
    int OnMessageBox(const window::MessageBoxCall& call) override {
        saved = window::SaveMessageBoxPicture(call, m_path);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", m_path.c_str());
        return window::IDOK;
    }
    void OnModal(window::Dialog& dialog) override { dialog.EndDialog(window::IDCANCEL); }
    bool saved = false;

private:
    std::string m_path;
    window::ScopedModalHook m_installed{*this};
};

bool Save(const window::Wnd& wnd, const std::string& folder, const char* name,
          QWidget* popup = nullptr) {
    const std::string path = folder + "/" + name;
    const bool saved = window::SaveWindowPicture(wnd, path, popup);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.c_str());
    return saved;
}

// The sample table, its second macro with actions of every kind of time.
store::MakroTable PictureTable() {
    store::MakroTable table = uitest::SampleTable();
    store::Makro& m = table.macros[1];
    m.actions[0] = uitest::SampleAction(12341234, 1111, 0, 0xFF, "Licht Flur aus");
    m.actions[1] = uitest::SampleAction(12341234, 1112, 5, 0x23, "Küche für 3 s");
    m.actions[2] = uitest::SampleAction(12341234, 1113, 17, 0x00, "Wohnzimmer endlos");
    m.actions[3] = uitest::SampleAction(43214321, 2222, 26, 0x15, "Rampe Schlafzimmer");
    m.actions[4] = uitest::SampleAction(43214321, 2223, 20, 0xFF, "Dimmen");
    m.actions[5] = uitest::SampleAction(11112222, 4321, 22, 0xCF, "Aktor-Timer 4 h 16 min");
    m.actionCount = 6;
    return table;
}

// A start-up message about "Makro.dat" as the real box shows it; `prepare` sets up the program
// folder "KorvoZant", which holds the picture table, and may give the path to start in instead.
bool SaveStartBox(const std::string& out, const char* name,
                  const std::function<std::string(const std::string& folder)>& prepare) {
    uitest::TempFolder temp;
    const std::string folder = temp.File("KorvoZant");
    std::filesystem::create_directory(folder);
    uitest::WriteTable(PictureTable(), folder);
    const std::string start = prepare(folder);
    window::ScopedProgramFolder programFolder(start.empty() ? folder : start);
    BoxPicture box(out, name);
    ui::CKorvoZantApp app;
    {
        // Root reads and writes every file; without these rights it meets the modes as their
        // owner does.
        testsupport::ScopedWithoutCapabilities owner({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
        if (!app.InitInstance()) return false;
    }
    ::chmod(folder.c_str(), 0700);
    return box.saved;
}

// The start-up message that the user nobody meets in root's program folder; `prepare` sets up
// "Makro.dat" there. Needs root, who becomes that user for the start and root again after it.
bool SaveStartBoxOfAUser(const std::string& out, const char* name,
                         const std::function<void(const std::string& path)>& prepare) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) {
        std::printf("FAILED %s/%s: needs root and the user nobody\n", out.c_str(), name);
        return false;
    }
    uitest::TempFolder temp;
    ::chmod(temp.Path().c_str(), 0755);
    const std::string folder = temp.File("KorvoZant");
    std::filesystem::create_directory(folder);
    uitest::WriteTable(PictureTable(), folder);
    prepare(folder + "/Makro.dat");
    window::ScopedProgramFolder programFolder(folder);
    // The user may write no folder of root's: the picture goes to one of its own first.
    char shot[] = "/tmp/korvo-picture-XXXXXX";
    if (!::mkdtemp(shot) || ::chown(shot, nobody->pw_uid, nobody->pw_gid) != 0) return false;
    bool saved = false;
    {
        BoxPicture box(shot, name);
        ui::CKorvoZantApp app;
        const bool user = ::setresgid(nobody->pw_gid, nobody->pw_gid, 0) == 0 &&
                          ::setresuid(nobody->pw_uid, nobody->pw_uid, 0) == 0;
        const bool started = user && app.InitInstance();
        const bool root = ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0;
        if (!root) std::abort();  // never go on as another user
        saved = started && box.saved;
    }
    const std::string from = std::string(shot) + "/" + name;
    std::error_code error;
    if (saved)
        std::filesystem::copy_file(from, out + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::remove_all(shot);
    return saved && !error;
}

bool SaveStartBoxes(const std::string& out) {
    // Root's file of mode 0600, as an ordinary user meets it: neither read nor kept.
    bool ok = SaveStartBoxOfAUser(out, "start-makro-unlesbar.png",
                                  [](const std::string& path) { ::chmod(path.c_str(), 0600); });
    // A damaged file in a folder that takes no copy of it.
    ok = SaveStartBox(out, "start-makro-nicht-aufbewahrt.png",
                      [](const std::string& folder) {
                          ::truncate((folder + "/Makro.dat").c_str(), 100);
                          ::chmod(folder.c_str(), 0555);
                          return std::string();
                      }) &&
         ok;
    ok = SaveStartBox(out, "start-makro-keine-datei.png",
                      [](const std::string& folder) {
                          std::filesystem::remove(folder + "/Makro.dat");
                          std::filesystem::create_directory(folder + "/Makro.dat");
                          return std::string();
                      }) &&
         ok;
    // A program folder that is gone: nothing to claim.
    ok = SaveStartBox(out, "start-ohne-belegung.png",
                      [](const std::string& folder) { return folder + "/fehlt"; }) &&
         ok;
    return ok;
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
    bool ok = SaveStartBoxes(out);

    uitest::TempFolder folder;
    uitest::WriteTable(PictureTable(), folder.Path());
    window::ScopedProgramFolder programFolder(folder.Path());

    ui::CKorvoZantApp app;
    if (!app.InitInstance()) return 1;
    ok = Save(*app.MainFrame(), out, "main-window.png") && ok;

    uitest::UiDriver driver;
    auto saveAndClose = [&](const char* name) {
        return [&ok, &out, name](window::Dialog& dialog) {
            ok = Save(dialog, out, name) && ok;
            dialog.EndDialog(window::IDCANCEL);
        };
    };
    driver.Expect(res::IDD_HAUSCODE, saveAndClose("dialog-hauscode.png"));
    app.MainFrame()->SendCommand(res::ID_HAUSCODE);

    driver.Expect(res::IDD_MAKROATTRIBUTES, [&](window::Dialog& d) {
        driver.Expect(res::IDD_NEWENTRY, saveAndClose("dialog-aktion-neu.png"));
        uitest::Click(d, res::IDC_AKTION_NEU);
        ok = Save(d, out, "dialog-makro-neu.png") && ok;
        d.EndDialog(window::IDCANCEL);
    });
    app.MainFrame()->SendCommand(res::ID_FILE_NEW);

    window::ListCtrl& macros = app.MainFrame()->View().List();
    driver.Expect(res::IDD_MAKROATTRIBUTES, [&](window::Dialog& d) {
        ok = Save(d, out, "dialog-makro-wochentage.png") && ok;
        auto* actions = d.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
        const std::pair<int, const char*> shots[] = {{1, "dialog-aktion-zeit.png"},
                                                     {3, "dialog-aktion-rampe.png"},
                                                     {4, "dialog-aktion-ohne-zeit.png"}};
        for (const auto& [row, name] : shots) {
            driver.Expect(res::IDD_NEWENTRY, saveAndClose(name));
            uitest::DoubleClickRow(*actions, row);
        }
        // The timed action once more, its comment selected and its context menu open.
        driver.Expect(res::IDD_NEWENTRY, [&](window::Dialog& a) {
            auto* comment = qobject_cast<QPlainTextEdit*>(
                window::NativeWidget(*a.GetDlgItem(res::IDC_KOMMENTAR)));
            // Without a window manager the dialog is never active, so moving the focus leaves
            // the house code's selection standing; a person's click would take it away.
            if (auto* house = qobject_cast<QLineEdit*>(
                    window::NativeWidget(*a.GetDlgItem(res::IDC_AKTION_HAUSCODE))))
                house->deselect();
            comment->setFocus();
            comment->selectAll();
            const bool opened = uitest::RightClick(comment->viewport(), [&](QMenu& menu) {
                ok = Save(a, out, "kontextmenue.png", &menu) && ok;
            });
            ok = opened && ok;
            a.EndDialog(window::IDCANCEL);
        });
        uitest::DoubleClickRow(*actions, 1);
        d.EndDialog(window::IDCANCEL);
    });
    uitest::DoubleClickRow(macros, 1);

    driver.Expect(res::IDD_MAKROATTRIBUTES, saveAndClose("dialog-makro-intervall.png"));
    uitest::DoubleClickRow(macros, 3);

    {
        testsupport::ControllerEmulator controller;
        controller.SetFirmwareVersion(102);
        controller.SetClock({0x05, 0x03, 0x24, 0x09, 0x07, 0x30});
        controller.SetTelegram(0x1B1B, 0x1B, 0x11);
        testsupport::PtyBridge bridge(controller);
        driver.Expect(res::IDD_STARTINTERVALL, saveAndClose("dialog-startzeit.png"));
        app.MainFrame()->SendCommand(res::ID_UEBERTRAGEN);
        driver.Expect(res::IDD_ABOUTBOX, saveAndClose("dialog-info.png"));
        app.MainFrame()->SendCommand(res::ID_APP_ABOUT);

        driver.Expect(res::IDD_MAKROATTRIBUTES, [&](window::Dialog& d) {
            driver.onUpdateWindow = [&](const window::Wnd&) {
                ok = Save(d, out, "dialog-makro-warten-auf-sender.png") && ok;
            };
            uitest::Click(d, res::IDC_ANLERNEN);
            driver.onUpdateWindow = nullptr;
            d.EndDialog(window::IDCANCEL);
        });
        app.MainFrame()->SendCommand(res::ID_FILE_NEW);
    }
    driver.Expect(res::IDD_ABOUTBOX, saveAndClose("dialog-info-ohne-geraet.png"));
    app.MainFrame()->SendCommand(res::ID_APP_ABOUT);

    // A second program on the folder of the running one; last, as it ends its own start-up.
    BoxPicture box(out, "meldung-programm-laeuft-bereits.png");
    ui::CKorvoZantApp second;
    ok = !second.InitInstance() && box.saved && ok;
    return ok ? 0 : 1;
}
