/*
 * Holds the dialog templates as constant tables, one per dialog, and finds them by resource id.
 * Each ControlTemplate gives a control's id, kind and text, four placement numbers and its style
 * bits. Each DialogTemplate ties a dialog id, caption, font and size to its control table. The
 * constants gather style bits that many controls share.
 */
#include "res/dialogs.h"

#include <array>
#include <stdexcept>

#include "base/cp1252.h"
#include "res/resource.h"

namespace korvo::res {

namespace {

using window::ControlKind;
using window::ControlTemplate;
using window::kNoId;
using namespace base::literals;
namespace st = window::style;

// Short names for the visible and tab-stop bits, which most controls here carry.
constexpr unsigned kVis = st::kVisible;
constexpr unsigned kTab = st::kTabStop;

// The about box holds an icon, the version line, OK and two statics. kNoPrefix on the version line
// keeps any '&' shown as it is, per kNoPrefixProperty. kGroup on OK starts an arrow-key group
// there.
constexpr std::array kAbout{
    ControlTemplate{kNoId, ControlKind::Icon, "", 11, 17, 20, 20, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Software Version: 1.02", 40, 10, 119, 8,
                    kVis | st::kNoPrefix},
    ControlTemplate{1, ControlKind::PushButton, "OK", 178, 7, 50, 16,
                    kVis | kTab | st::kDefault | st::kGroup},
    ControlTemplate{IDC_FIRMWARE, ControlKind::Static, "Firmware Version: ", 40, 21, 119, 8, kVis},
    ControlTemplate{IDC_UHRZEIT, ControlKind::Static, "aktuelle Uhrzeit: ", 39, 32, 119, 8, kVis},
};

// Ids 1 and 2 are OK and Abbrechen, as in every table here that has them. IDC_HAUSCODE_NEU shares
// 1025 with IDC_MITTWOCH. That works because ids only need to differ inside one dialog, since
// GetDlgItem searches one window's children. kGroup on the label starts an arrow-key group.
constexpr std::array kHauscode{
    ControlTemplate{1, ControlKind::PushButton, "OK", 137, 16, 50, 16, kVis | kTab | st::kDefault},
    // Never shown: the dialog is left only through OK or the close box.
    ControlTemplate{2, ControlKind::PushButton, "Abbrechen", 104, 7, 50, 16, kTab | st::kDisabled},
    ControlTemplate{IDC_HAUSCODE_LABEL, ControlKind::Static, "Hauscode", 8, 8, 91, 9,
                    kVis | st::kGroup},
    ControlTemplate{IDC_HAUSCODE_EDIT, ControlKind::Edit, "", 8, 18, 49, 13,
                    kVis | kTab | st::kBorder | st::kAutoHScroll},
    ControlTemplate{IDC_HAUSCODE_NEU, ControlKind::PushButton, "Neu", 66, 16, 50, 16, kVis | kTab},
};

// Abbrechen carries kTab but no kVisible bit here as well, so among ids 1 and 2 only OK shows; it
// is not disabled, unlike in kHauscode. The start time is the TimePicker IDC_STARTZEIT, styled
// kRight.
constexpr std::array kStartIntervall{
    ControlTemplate{1, ControlKind::PushButton, "OK", 212, 14, 50, 14, kVis | kTab | st::kDefault},
    ControlTemplate{2, ControlKind::PushButton, "Abbrechen", 134, 22, 50, 14, kTab},
    ControlTemplate{kNoId, ControlKind::Static,
                    "Bitte geben Sie die Startzeitpunkt für alle Makros\n\ran, die in Intervallen "
                    "gestartet werden. "_ansi,
                    8, 12, 167, 18, kVis},
    ControlTemplate{IDC_STARTZEIT, ControlKind::TimePicker, "", 169, 14, 34, 15,
                    kVis | kTab | st::kRight},
};

// Style sets for the macro and action dialogs: check boxes, drop-down lists with a vertical scroll
// bar, bordered edit fields, and bordered edit fields that also carry kDigits.
constexpr unsigned kCheck = kVis | kTab;
constexpr unsigned kList = kVis | kTab | st::kDropList | st::kVScroll;
constexpr unsigned kField = kVis | kTab | st::kBorder | st::kAutoHScroll;
constexpr unsigned kNumber = kField | st::kDigits;

// The macro properties dialog. Its time picker IDC_ZEITPUNKT is visible but starts disabled. The
// Anlernen button's text holds a CR LF, which kMultiLine turns into a line break per
// kMultiLineProperty. Apart from kNoId, every control id in this table differs from the others,
// which GetDlgItem needs because it returns the first match. The unnamed statics and group boxes
// only label the fields.
constexpr std::array kMakroAttributes{
    ControlTemplate{IDC_MAKRO_NAME, ControlKind::Edit, "", 37, 9, 169, 13, kField},
    ControlTemplate{IDC_EINGANG, ControlKind::ComboBox, "", 289, 9, 83, 47, kList},
    ControlTemplate{IDC_MONTAG, ControlKind::CheckBox, "Montag", 17, 47, 40, 10, kCheck},
    ControlTemplate{IDC_DIENSTAG, ControlKind::CheckBox, "Dienstag", 17, 59, 44, 10, kCheck},
    ControlTemplate{IDC_MITTWOCH, ControlKind::CheckBox, "Mittwoch", 17, 71, 45, 10, kCheck},
    ControlTemplate{IDC_DONNERSTAG, ControlKind::CheckBox, "Donnerstag", 63, 47, 53, 10, kCheck},
    ControlTemplate{IDC_FREITAG, ControlKind::CheckBox, "Freitag", 63, 59, 37, 10, kCheck},
    ControlTemplate{IDC_SAMSTAG, ControlKind::CheckBox, "Samstag", 63, 71, 43, 10, kCheck},
    ControlTemplate{IDC_SONNTAG, ControlKind::CheckBox, "Sonntag", 117, 47, 43, 10, kCheck},
    ControlTemplate{IDC_INTERVALL, ControlKind::CheckBox, "Intervall", 117, 68, 41, 10, kCheck},
    ControlTemplate{IDC_ZEITPUNKT, ControlKind::TimePicker, "", 169, 55, 34, 15,
                    kVis | kTab | st::kDisabled},
    ControlTemplate{IDC_SENDER_HAUSCODE, ControlKind::Edit, "", 232, 49, 40, 12, kNumber},
    ControlTemplate{IDC_SENDER_ADRESSE, ControlKind::Edit, "", 282, 48, 27, 13, kNumber},
    ControlTemplate{IDC_SENDER_BEFEHL, ControlKind::ComboBox, "", 231, 73, 130, 77, kList},
    ControlTemplate{IDC_ANLERNEN, ControlKind::PushButton, " Sender\r\nanlernen", 315, 39, 45, 28,
                    kVis | kTab | st::kMultiLine},
    ControlTemplate{IDC_AKTION_NEU, ControlKind::PushButton, "Hinzufügen"_ansi, 435, 106, 49, 16,
                    kVis | kTab},
    ControlTemplate{IDC_AKTION_LOESCHEN, ControlKind::PushButton, "Löschen"_ansi, 435, 130, 49, 16,
                    kVis | kTab},
    ControlTemplate{IDC_AKTION_HOCH, ControlKind::PushButton, "nach oben", 435, 175, 49, 16,
                    kVis | kTab},
    ControlTemplate{IDC_AKTION_RUNTER, ControlKind::PushButton, "nach unten", 435, 199, 49, 16,
                    kVis | kTab},
    ControlTemplate{2, ControlKind::PushButton, "Verwerfen und Beenden", 402, 39, 84, 16,
                    kVis | kTab},
    ControlTemplate{1, ControlKind::PushButton, "Speichern und Beenden", 402, 15, 84, 16,
                    kVis | kTab | st::kDefault},
    ControlTemplate{IDC_AKTIONEN, ControlKind::ListView, "", 13, 104, 396, 260,
                    kVis | kTab | st::kSingleSel | st::kBorder},
    ControlTemplate{kNoId, ControlKind::GroupBox, "Aktion", 423, 92, 72, 127, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Name", 14, 12, 22, 8, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Adresse", 281, 38, 30, 8, kVis | st::kCenter},
    ControlTemplate{kNoId, ControlKind::Static, "Befehl", 232, 63, 21, 8, kVis},
    ControlTemplate{kNoId, ControlKind::GroupBox, "Startzeit", 13, 35, 193, 48, kVis},
    ControlTemplate{kNoId, ControlKind::GroupBox, "Ablauf", 8, 92, 406, 276, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Hauscode", 231, 38, 37, 8, kVis | st::kCenter},
    ControlTemplate{kNoId, ControlKind::Static, "Kontakteingang", 221, 11, 51, 8, kVis},
    ControlTemplate{kNoId, ControlKind::GroupBox, "Sender", 221, 25, 152, 66, kVis},
};

// The action properties dialog. IDC_ZEITTEXT is a bordered digit field marked kReadOnly, and
// IDC_KOMMENTAR adds kMultiLine to a plain field. IDC_SENDEN is 3, beside OK at 1 and Abbrechen at
// 2.
constexpr std::array kNewEntry{
    ControlTemplate{IDC_AKTION_HAUSCODE, ControlKind::Edit, "", 12, 18, 38, 13, kNumber},
    ControlTemplate{IDC_AKTION_ADRESSE, ControlKind::Edit, "", 61, 18, 30, 13, kNumber},
    ControlTemplate{IDC_FAKTOR, ControlKind::ComboBox, "", 105, 18, 40, 48, kList},
    ControlTemplate{IDC_BASIS, ControlKind::ComboBox, "", 153, 18, 40, 48, kList},
    ControlTemplate{IDC_BEFEHL, ControlKind::ComboBox, "", 12, 49, 128, 90, kList},
    ControlTemplate{IDC_KOMMENTAR, ControlKind::Edit, "", 12, 84, 127, 28, kField | st::kMultiLine},
    ControlTemplate{IDC_SENDEN, ControlKind::PushButton, "Senden", 147, 84, 50, 16, kVis | kTab},
    ControlTemplate{2, ControlKind::PushButton, "Abbrechen", 91, 120, 50, 16, kVis | kTab},
    ControlTemplate{1, ControlKind::PushButton, "OK", 147, 120, 50, 16, kVis | kTab | st::kDefault},
    ControlTemplate{kNoId, ControlKind::Static, "Adresse", 64, 6, 42, 8, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Befehl", 12, 38, 42, 8, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Faktor", 105, 6, 23, 8, kVis | st::kCenter},
    ControlTemplate{kNoId, ControlKind::Static, "Basis", 153, 6, 21, 8, kVis | st::kCenter},
    ControlTemplate{IDC_ZEITTEXT, ControlKind::Edit, "", 153, 49, 40, 13, kNumber | st::kReadOnly},
    ControlTemplate{kNoId, ControlKind::Static, "Zeit", 153, 36, 16, 8, kVis | st::kCenter},
    ControlTemplate{kNoId, ControlKind::Static, "Kommentar", 13, 73, 42, 8, kVis},
    ControlTemplate{kNoId, ControlKind::Static, "Hauscode", 12, 6, 42, 8, kVis},
};

// One template for each of the five IDD_ ids in resource.h, which the promise in dialogs.h rests
// on; a new dialog needs both an id there and an entry here.
constexpr std::array kDialogs{
    window::DialogTemplate{IDD_ABOUTBOX, "Info über Korvo Pelmarin"_ansi, "MS Shell Dlg", 8, 235,
                           58, kAbout},
    window::DialogTemplate{IDD_HAUSCODE, "Hauscode eingeben", "MS Sans Serif", 8, 193, 39,
                           kHauscode},
    window::DialogTemplate{IDD_MAKROATTRIBUTES, "Makroeigenschaften", "MS Sans Serif", 8, 507, 378,
                           kMakroAttributes},
    window::DialogTemplate{IDD_NEWENTRY, "Aktionseigenschaften", "MS Sans Serif", 8, 208, 149,
                           kNewEntry},
    window::DialogTemplate{IDD_STARTINTERVALL, "Startzeit eingeben", "MS Shell Dlg", 8, 269, 42,
                           kStartIntervall},
};

}  // namespace

// Linear search over the five entries. An unknown id, for example 101, throws std::out_of_range
// instead of returning a reference to nothing.
const window::DialogTemplate& DialogTemplate(int id) {
    for (const auto& dialog : kDialogs)
        if (dialog.id == id) return dialog;
    throw std::out_of_range("no dialog template");
}

// A view of the whole static table, valid for the program's run.
std::span<const window::DialogTemplate> AllDialogTemplates() { return kDialogs; }

}  // namespace korvo::res
