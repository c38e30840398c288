#pragma once

// Resource and command ids of the program.
namespace korvo::res {

// Dialogs.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_HAUSCODE = 103;
inline constexpr int IDD_MAKROATTRIBUTES = 104;
inline constexpr int IDD_NEWENTRY = 105;
inline constexpr int IDD_STARTINTERVALL = 136;

// Menu, toolbar, accelerators, icon and document strings of the main window.
inline constexpr int IDR_MAINFRAME = 128;

// Strings.
inline constexpr int IDP_OLE_INIT_FAILED = 100;
inline constexpr int AFX_IDS_APP_TITLE = 57344;

// Commands.
inline constexpr int ID_HAUSCODE = 32778;
inline constexpr int ID_MAKRO_LOESCHEN = 32779;
inline constexpr int ID_UEBERTRAGEN = 32780;
inline constexpr int ID_MAKRO_KOPIEREN = 32783;
inline constexpr int ID_UHRZEIT_SYNC = 32786;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;

// The main list, child of the view.
inline constexpr int IDC_MAKROLIST = 1;

// Dialog 103.
inline constexpr int IDC_HAUSCODE_EDIT = 1001;
inline constexpr int IDC_HAUSCODE_LABEL = 1002;
inline constexpr int IDC_HAUSCODE_NEU = 1025;

// Dialog 136.
inline constexpr int IDC_STARTZEIT = 1030;

// Dialog 100.
inline constexpr int IDC_FIRMWARE = 1031;
inline constexpr int IDC_UHRZEIT = 1032;

}  // namespace korvo::res
