/*
 * Names the program's dialog, string, command and control ids as constants.
 */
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
// Like IDP_OLE_INIT_FAILED, which shares 100 with IDD_ABOUTBOX, string ids only need to differ
// among strings, because LoadString searches its own table.
inline constexpr int AFX_IDS_APP_TITLE = 57344;

// Commands.
inline constexpr int ID_HAUSCODE = 32778;
// Together with ID_HAUSCODE and ID_FILE_NEW, these also key each command's status text and tooltip
// in strings.cpp.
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
// Control ids only have to differ within one dialog, because GetDlgItem searches one window's
// direct children: 1025 here is also IDC_MITTWOCH in dialog 104.
inline constexpr int IDC_HAUSCODE_LABEL = 1002;
inline constexpr int IDC_HAUSCODE_NEU = 1025;

// Dialog 136.
inline constexpr int IDC_STARTZEIT = 1030;

// Dialog 100.
inline constexpr int IDC_FIRMWARE = 1031;
inline constexpr int IDC_UHRZEIT = 1032;

// Dialog 104, the macro's properties.
inline constexpr int IDC_MAKRO_NAME = 1013;
inline constexpr int IDC_EINGANG = 1023;
inline constexpr int IDC_MONTAG = 1016;
inline constexpr int IDC_DIENSTAG = 1024;
inline constexpr int IDC_MITTWOCH = 1025;
inline constexpr int IDC_DONNERSTAG = 1026;
inline constexpr int IDC_FREITAG = 1027;
inline constexpr int IDC_SAMSTAG = 1028;
inline constexpr int IDC_SONNTAG = 1029;
inline constexpr int IDC_INTERVALL = 1031;
inline constexpr int IDC_ZEITPUNKT = 1011;
inline constexpr int IDC_SENDER_HAUSCODE = 1022;
inline constexpr int IDC_SENDER_ADRESSE = 1014;
inline constexpr int IDC_SENDER_BEFEHL = 1021;
inline constexpr int IDC_ANLERNEN = 1009;
inline constexpr int IDC_AKTION_NEU = 1005;
inline constexpr int IDC_AKTION_LOESCHEN = 1006;
inline constexpr int IDC_AKTION_HOCH = 1007;
inline constexpr int IDC_AKTION_RUNTER = 1008;
inline constexpr int IDC_AKTIONEN = 1004;

// Dialog 105, the action's properties.
inline constexpr int IDC_AKTION_HAUSCODE = 1009;
// This 1008 is also IDC_AKTION_RUNTER in dialog 104; inside dialog 105 every id differs.
inline constexpr int IDC_AKTION_ADRESSE = 1008;
inline constexpr int IDC_FAKTOR = 1012;
inline constexpr int IDC_BASIS = 1013;
inline constexpr int IDC_BEFEHL = 1017;
inline constexpr int IDC_KOMMENTAR = 1007;
// In the templates, ids 1 and 2 are the OK and Abbrechen buttons, and no other control of dialog
// 105 uses 3.
inline constexpr int IDC_SENDEN = 3;
inline constexpr int IDC_ZEITTEXT = 1014;

}  // namespace korvo::res
