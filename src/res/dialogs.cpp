#include "res/dialogs.h"

#include <array>
#include <stdexcept>

#include "platform/window/ansi.h"
#include "res/resource.h"

namespace korvo::res {

namespace {

using window::ControlKind;
using window::ControlTemplate;
using window::kNoId;
using namespace window::literals;
namespace st = window::style;

constexpr unsigned kVis = st::kVisible;
constexpr unsigned kTab = st::kTabStop;

constexpr std::array kAbout{
    ControlTemplate{kNoId, ControlKind::Icon, "", 11, 17, 20, 20, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Software Version: 1.02", 40, 10, 119, 8,
                    kVis | st::kNoPrefix},
    ControlTemplate{1, ControlKind::PushButton, "OK", 178, 7, 50, 16,
                    kVis | kTab | st::kDefault | st::kGroup},
    ControlTemplate{IDC_FIRMWARE, ControlKind::Static, "Firmware Version: ", 40, 21, 119, 8,
                    kVis},
    ControlTemplate{IDC_UHRZEIT, ControlKind::Static, "aktuelle Uhrzeit: ", 39, 32, 119, 8,
                    kVis},
};

constexpr std::array kHauscode{
    ControlTemplate{1, ControlKind::PushButton, "OK", 137, 16, 50, 16,
                    kVis | kTab | st::kDefault},
    // Never shown: the dialog is left only through OK or the close box.
    ControlTemplate{2, ControlKind::PushButton, "Abbrechen", 104, 7, 50, 16,
                    kTab | st::kDisabled},
    ControlTemplate{IDC_HAUSCODE_LABEL, ControlKind::Static, "Hauscode", 8, 8, 91, 9,
                    kVis | st::kGroup},
    ControlTemplate{IDC_HAUSCODE_EDIT, ControlKind::Edit, "", 8, 18, 49, 13,
                    kVis | kTab | st::kBorder | st::kAutoHScroll},
    ControlTemplate{IDC_HAUSCODE_NEU, ControlKind::PushButton, "Neu", 66, 16, 50, 16, kVis | kTab},
};

constexpr std::array kStartIntervall{
    ControlTemplate{1, ControlKind::PushButton, "OK", 212, 14, 50, 14,
                    kVis | kTab | st::kDefault},
    ControlTemplate{2, ControlKind::PushButton, "Abbrechen", 134, 22, 50, 14, kTab},
    ControlTemplate{kNoId, ControlKind::Static,
                    "Bitte geben Sie die Startzeitpunkt für alle Makros\n\ran, die in Intervallen "
                    "gestartet werden. "_ansi,
                    8, 12, 167, 18, kVis},
    ControlTemplate{IDC_STARTZEIT, ControlKind::TimePicker, "", 169, 14, 34, 15,
                    kVis | kTab | st::kRight},
};

constexpr std::array kDialogs{
    window::DialogTemplate{IDD_ABOUTBOX, "Info über Korvo Pelmarin"_ansi, "MS Shell Dlg", 8, 235,
                           58, kAbout},
    window::DialogTemplate{IDD_HAUSCODE, "Hauscode eingeben", "MS Sans Serif", 8, 193, 39,
                           kHauscode},
    window::DialogTemplate{IDD_STARTINTERVALL, "Startzeit eingeben", "MS Shell Dlg", 8, 269, 42,
                           kStartIntervall},
};

}  // namespace

const window::DialogTemplate& DialogTemplate(int id) {
    for (const auto& dialog : kDialogs) {
        if (dialog.id == id) return dialog;
    }
    throw std::out_of_range("no dialog template");
}

std::span<const window::DialogTemplate> AllDialogTemplates() { return kDialogs; }

}  // namespace korvo::res
