/*
 * Keeps the program's strings in a table keyed by id and looks them up; CommandTip and
 * MainWindowTitle cut single entries at their line feeds.
 */
#include "res/strings.h"

#include <array>
#include <cstring>

#include "base/cp1252.h"
#include "platform/window/templates.h"
#include "res/resource.h"

namespace korvo::res {

namespace {

using namespace base::literals;
using window::StringEntry;

// A command string holds a status text, a line feed and a tooltip; ID_MAKRO_KOPIEREN, for example,
// gives the tip Kopieren.
constexpr std::array kStrings{
    StringEntry{IDP_OLE_INIT_FAILED,
                "OLE-Initialisierungsfehler. Stellen Sie sicher, dass die OLE-Bibliotheken in "
                "der richtigen Version vorliegen."},
    StringEntry{IDR_MAINFRAME,
                "Tamsel Korvo Pelmarin\n\nTamsel Korvo Pelmarin\n\n\nKorvoZant.Document\n"
                "KorvoZant.Document"},
    StringEntry{AFX_IDS_APP_TITLE, "Tamsel Korvo Pelmarin"},
    StringEntry{ID_FILE_NEW, "Erstellt ein neues Makro.\nNeu"},
    StringEntry{ID_HAUSCODE, "Hauscode ändern\nHauscode"_ansi},
    StringEntry{ID_MAKRO_LOESCHEN, "Makro löschen\nLöschen"_ansi},
    StringEntry{ID_UEBERTRAGEN, "Makrodaten übertragen\nÜbertragen"_ansi},
    StringEntry{ID_MAKRO_KOPIEREN, "Makro kopieren\nKopieren"},
    StringEntry{ID_UHRZEIT_SYNC,
                "Uhrzeit mit der Systemzeit synchronisieren\nUhrzeit synchronisieren"},
};

}  // namespace

const char* LoadString(int id) {
    for (const auto& entry : kStrings)
        if (entry.id == id) return entry.text;
    return nullptr;
}

// An unknown id, or a text without a line feed, gives an empty tip; any further line feeds stay in
// the tip.
std::string CommandTip(int id) {
    const char* text = LoadString(id);
    if (!text) return {};
    const char* tip = std::strchr(text, '\n');
    return tip ? std::string(tip + 1) : std::string();
}

std::string MainWindowTitle() {
    // Relies on IDR_MAINFRAME being in the table, because LoadString would otherwise give nullptr;
    // here the title is Tamsel Korvo Pelmarin.
    const std::string text = LoadString(IDR_MAINFRAME);
    return text.substr(0, text.find('\n'));
}

}  // namespace korvo::res
