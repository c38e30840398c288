/*
 * Gives the main window's menu, toolbar, accelerators and icon as constant tables behind four
 * accessors. Each accessor returns a view of static data, or a pointer to it, valid for the
 * program's run. Text with letters outside ASCII uses the _ansi literal, matching the code page
 * 1252 strings of strings.h.
 */
#include "res/mainframe.h"

#include <array>

#include "base/cp1252.h"
#include "res/resource.h"

namespace korvo::res {

namespace {

using namespace base::literals;
using window::MenuEntry;
using window::MenuKind;

// A flat list read as brackets: each Popup opens a submenu holding the entries after it, up to its
// matching End. So Datei holds the Makro submenu (Neu, Kopieren, Löschen), then Hauscode,
// Übertragen, Uhrzeit synchronisieren, a separator and Beenden, and Hilfe holds the Info entry.
// Moving an End moves entries between submenus.
constexpr std::array kMenu{
    MenuEntry{MenuKind::Popup, "&Datei", 0},
    MenuEntry{MenuKind::Popup, "&Makro", 0},
    MenuEntry{MenuKind::Command, "&Neu", ID_FILE_NEW},
    MenuEntry{MenuKind::Command, "&Kopieren", ID_MAKRO_KOPIEREN},
    MenuEntry{MenuKind::Command, "&Löschen"_ansi, ID_MAKRO_LOESCHEN},
    MenuEntry{MenuKind::End, nullptr, 0},
    MenuEntry{MenuKind::Command, "&Hauscode", ID_HAUSCODE},
    MenuEntry{MenuKind::Command, "&Übertragen"_ansi, ID_UEBERTRAGEN},
    MenuEntry{MenuKind::Command, "Uhrzeit synchronisieren", ID_UHRZEIT_SYNC},
    MenuEntry{MenuKind::Separator, nullptr, 0},
    MenuEntry{MenuKind::Command, "&Beenden", ID_APP_EXIT},
    MenuEntry{MenuKind::End, nullptr, 0},
    MenuEntry{MenuKind::Popup, "&Hilfe", 0},
    MenuEntry{MenuKind::Command, "&Info über KorvoZant..."_ansi, ID_APP_ABOUT},
    MenuEntry{MenuKind::End, nullptr, 0},
};

// The toolbar buttons in order, where the zeros take no picture. The six non-zero ids take the
// strip's six pictures one after another, so ID_MAKRO_KOPIEREN, the fourth, draws from columns 45
// to 59. Reordering the ids without reordering the pictures gives buttons the wrong pictures.
constexpr std::array kToolbarItems{ID_HAUSCODE,       0, ID_FILE_NEW,    ID_MAKRO_LOESCHEN,
                                   ID_MAKRO_KOPIEREN, 0, ID_UEBERTRAGEN, ID_UHRZEIT_SYNC};

// Ctrl+N runs ID_FILE_NEW, the same command as the Neu menu entry and toolbar button.
constexpr std::array kAccelerators{
    window::Accelerator{'N', window::kModControl, ID_FILE_NEW},
};

// Six 15 x 15 button pictures side by side, in the order of the buttons: Hauscode, Neu,
// Löschen, Kopieren, Übertragen, Uhrzeit synchronisieren.
const char* const kToolbarStrip[] = {
    "90 15 11 1",
    "  c None",
    ". c #000000",
    "G c #008000",
    "b c #0000C0",
    "c c #00C0C0",
    "g c #808080",
    "l c #C0C0C0",
    "o c #804000",
    "r c #C00000",
    "w c #FFFFFF",
    "y c #FFD800",
    "       .        y y                          ........             GGG           .....     ",
    "      .r.        y  .......    rr         rr .wwwwww.             GGG         ..wwwww..   ",
    "     .rrr.     yyyyy.wwww..    rrr       rrr .wggggw.             GGG        .wwww.wwww.  ",
    "    .rrrrr.      y  .wwww.w.    rrr     rrr  .wwwwww.             GGG       .wwwww.wwwww. ",
    "   .rrrrrrr.    y y .wwww....    rrr   rrr   .wg.........       GGGGGGG     .wwwww.wwwww. ",
    "  .rrrrrrrrr.       .wwwwwww.     rrr rrr    .ww.wwwwwww.        GGGGG     .wwwwww.wwwwww.",
    " .............      .wgggggw.      rrrrr     .wg.wgggggw.         GGG      .wwwwww.wwwwww.",
    "  .wwwwwwwww.       .wwwwwww.       rrr      .ww.wwwwwww.          G       ..wwwww.rrrrw..",
    "  .wbbww...w.       .wgggggw.      rrrrr     ....wgggggw.    ............. .wwwwwwwwwwwww.",
    "  .wbbww.o.w.       .wwwwwww.     rrr rrr       .wwwwwww.    .lllllllllll. .wwwwwwwwwwwww.",
    "  .wwwww.o.w.       .wgggggw.    rrr   rrr      .wgggggw.    .l.........l.  .wwwwwwwwwww. ",
    "  .wbbww.oyw.       .wwwwwww.   rrr     rrr     .wwwwwww.    .l.ccccccc.l.  .wwwwwwwwwww. ",
    "  .wbbww.o.w.       .wwwwwww.  rrr       rrr    .wwwwwww.    .l.........l.   .wwwww.www.  ",
    "  .wwwww.o.w.       .........  rr         rr    .........    .llllllGlrl..    ..wwwww..   ",
    "  ...........                                                .............      .....     ",
};

// A house sending radio waves.
const char* const kIcon[] = {
    "32 32 7 1",
    "  c None",
    ". c #000000",
    "b c #0000C0",
    "o c #804000",
    "r c #C00000",
    "w c #FFFFFF",
    "y c #FFD800",
    "                         bbbb   ",
    "                            bb  ",
    "                      bbbb   bb ",
    "                         bb   bb",
    "             .rrr.         bb  b",
    "            .rrrrr.   bbb   b   ",
    "           .rrrrrrr.    bb   b  ",
    "          .rrrrrrrrr.     b  bb ",
    "         .rrrrrrrrrrr.    bb  b ",
    "        .rrrrrrrrrrrrr.    b  b ",
    "       .rrrrrrrrrrrrrrr.   b  b ",
    "      .rrrrrrrrrrrrrrrrr.       ",
    "     .rrrrrrrrrrrrrrrrrrr.      ",
    "    .rrrrrrrrrrrrrrrrrrrrr.     ",
    "   .rrrrrrrrrrrrrrrrrrrrrrr.    ",
    "  ...........................   ",
    "   .wwwwwwwwwwwwwwwwwwwwwww.    ",
    "   .wwwwwwwwwwwwwwwwwwwwwww.    ",
    "   .wwwbbbbbwwwwwwwwwwwwwww.    ",
    "   .wwwbbbbbwwwwwwwwwwwwwww.    ",
    "   .wwwbbbbbwwwwwoooooowwww.    ",
    "   .wwwbbbbbwwwwwoooooowwww.    ",
    "   .wwwwwwwwwwwwwoooooowwww.    ",
    "   .wwwwwwwwwwwwwoooooowwww.    ",
    "   .wwwbbbbbwwwwwoooooowwww.    ",
    "   .wwwbbbbbwwwwwooooyowwww.    ",
    "   .wwwbbbbbwwwwwoooooowwww.    ",
    "   .wwwbbbbbwwwwwoooooowwww.    ",
    "   .wwwwwwwwwwwwwoooooowwww.    ",
    "   .wwwwwwwwwwwwwoooooowwww.    ",
    "   .........................    ",
    "                                ",
};

// Ties the strip to its items with 15 by 15 pictures. The strip's XPM header gives 90 by 15, with
// 11 colours at one character per pixel, and 90 = 6 × 15. A new button needs 15 more columns on
// every row, a wider header and one more non-zero item.
const window::ToolbarTemplate kToolbar{IDR_MAINFRAME, 15, 15, kToolbarItems, kToolbarStrip};

}  // namespace

std::span<const window::MenuEntry> MainMenu() { return kMenu; }
const window::ToolbarTemplate& MainToolbar() { return kToolbar; }
std::span<const window::Accelerator> MainAccelerators() { return kAccelerators; }
// The icon's XPM header gives 32 by 32 pixels; the pointer refers to the array's first string,
// which is that header.
const char* const* AppIconXpm() { return kIcon; }

}  // namespace korvo::res
