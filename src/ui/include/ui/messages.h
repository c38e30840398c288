#pragma once

#include "base/cp1252.h"

// Texts of the program's message boxes (code page 1252).
namespace korvo::ui {

using base::literals::operator""_ansi;

// Shown by every window whose command cannot open the controller's bridge.
inline constexpr const char* kAccessErrorCaption = "Zugriffsfehler";
inline constexpr const char* kAccessErrorText =
    "Auf die Tamsel Korvo Pelmarin konnte nicht zugegriffen werden. \r\nBitte prüfen Sie, ob das "
    "Gerät korrekt angeschlossen ist und starten Sie das Programm neu."_ansi;

inline constexpr const char* kNoMacrosCaption = "Keine Makros vorhanden";
inline constexpr const char* kNoMacrosText =
    "Es sind keine Makros vorhanden, die übertragen werden könnten!"_ansi;

inline constexpr const char* kDoneCaption = "Übertragung abgeschlossen"_ansi;
inline constexpr const char* kTransferDoneText = "Übertragung erfolgreich abgeschlossen."_ansi;
inline constexpr const char* kClockDoneText =
    "Die Uhrzeit wurde erfolgreich mit der aktuellen Systemzeit synchronisiert.";

inline constexpr const char* kTransferErrorCaption = "Übertragungsfehler"_ansi;
inline constexpr const char* kTransferErrorText =
    "Während der Übertragung ist ein Fehler aufgetreten! \r\nBitte prüfen Sie, ob das Gerät "
    "korrekt angeschlossen ist und starten Sie die Übertragung erneut."_ansi;

inline constexpr const char* kSelectEntryText = "Bitte einen Eintrag markieren.";

// Shown at start-up, before anything is read, while another program holds the program folder.
inline constexpr const char* kFolderInUseText =
    "KorvoZant läuft bereits mit der Datei „Makro.dat“ in diesem Programmordner.\r\n"
    "Damit keine Änderungen verloren gehen, wird dieses Programm beendet. Bitte arbeiten Sie im "
    "bereits laufenden Programm weiter oder beenden Sie es zuerst."_ansi;

// The table has 50 slots; "Neu" and "Kopieren" say so instead of writing past them.
inline constexpr const char* kTableFullText = "Es können höchstens 50 Makros angelegt werden."_ansi;

// A macro has 50 action slots; "Hinzufügen" says so instead of writing past them.
inline constexpr const char* kActionsFullText =
    "Es können höchstens 50 Aktionen angelegt werden."_ansi;

inline constexpr const char* kHouseCodeRule =
    "Der Hauscode darf nur die Ziffern 1,2,3,4 beinhalten und muss 8 Ziffern lang sein!";
inline constexpr const char* kAddressRule =
    "Die Adresse darf nur die Ziffern 1,2,3,4 beinhalten und muss 4 Ziffern lang sein!";

inline constexpr const char* kSendErrorText = "Fehler beim Senden";
inline constexpr const char* kLearnErrorText = "Fehler beim Anlernen bzw. kein Sender empfangen";

// The learn button of the macro dialog: after an attempt, and while it waits for the sender.
inline constexpr const char* kLearnText = "Sender\r\nanlernen";
inline constexpr const char* kLearnWaitingText = "Warten auf\r\nSender";

// Shown once at start-up after "Makro.dat" was read and found damaged or could not be read: the
// macros read, then where the original is kept.
inline constexpr const char* kDamagedFileText = "Die Datei „Makro.dat“ ist beschädigt."_ansi;
inline constexpr const char* kDamagedFileOneMacro = "Es konnte 1 Makro gelesen werden.";
inline constexpr const char* kDamagedFileMacros = "Es konnten %d Makros gelesen werden.";
inline constexpr const char* kDamagedFileKept =
    "Die ursprüngliche Datei wurde unverändert aufbewahrt als:"_ansi;
inline constexpr const char* kDamagedFileNotKept =
    "Die ursprüngliche Datei konnte nicht aufbewahrt werden. Sie wird erst überschrieben, wenn "
    "sie aufbewahrt werden kann."_ansi;
// A copy that start-up does not wait for: the folder follows.
inline constexpr const char* kDamagedFileKeptLater =
    "Die ursprüngliche Datei wird vor dem ersten Speichern unverändert aufbewahrt, im Ordner:"_ansi;
// In place of the first two lines when "Makro.dat" is there but could not be read.
inline constexpr const char* kUnreadableFileText =
    "Die Datei „Makro.dat“ konnte nicht gelesen werden."_ansi;
inline constexpr const char* kUnreadableFileNoMacros = "Es konnten keine Makros gelesen werden.";
// "Makro.dat" leads through a symbolic link of another user: not read, kept or written.
inline constexpr const char* kForeignLinkText =
    "Die Datei „Makro.dat“ führt über einen symbolischen Link, der einem anderen Benutzer "
    "gehört, und bleibt daher unberührt.\r\nSie wird weder gelesen noch aufbewahrt noch "
    "überschrieben: Die Makroliste ist leer, und Änderungen können nicht gespeichert werden."_ansi;

// "Makro.dat" is no regular file: not read, kept or written. The first line takes the kind; the
// program folder follows the last.
inline constexpr const char* kNotAFileText =
    "„Makro.dat“ ist keine gewöhnliche Datei, sondern %s, und bleibt daher unberührt."_ansi;
inline constexpr const char* kNotAFileFolder = "ein Ordner";
inline constexpr const char* kNotAFileFifo = "eine benannte Pipe (FIFO)";
inline constexpr const char* kNotAFileSocket = "ein Socket";
inline constexpr const char* kNotAFileDevice = "eine Gerätedatei"_ansi;
inline constexpr const char* kNotAFileConsequence =
    "Die Makroliste ist leer. Änderungen können erst gespeichert werden, wenn „Makro.dat“ dort "
    "entfernt ist. „Makro.dat“ liegt im Ordner:"_ansi;

// No claim could be had on the program folder or on the folder of "Makro.dat": a second
// program could save over this one's changes, so this one saves nothing.
inline constexpr const char* kUnclaimedText =
    "Es kann nicht sichergestellt werden, dass nur dieses Programm die Datei „Makro.dat“ "
    "bearbeitet.\r\nDamit keine Änderungen verloren gehen, können in diesem Programm keine "
    "Änderungen gespeichert werden."_ansi;

// Why no save of the run may write "Makro.dat", where no other start-up text says so.
inline constexpr const char* kReadOnlyText =
    "Die Datei „Makro.dat“ ist schreibgeschützt, daher können in diesem Programm keine "
    "Änderungen gespeichert werden."_ansi;
inline constexpr const char* kCannotCreateText =
    "Die Datei „Makro.dat“ kann in ihrem Ordner nicht angelegt werden, daher können in diesem "
    "Programm keine Änderungen gespeichert werden."_ansi;
inline constexpr const char* kNoFolderText =
    "Der Ordner der Datei „Makro.dat“ ist nicht erreichbar, daher können in diesem Programm "
    "keine Änderungen gespeichert werden."_ansi;
inline constexpr const char* kOtherNamesText =
    "Die Datei „Makro.dat“ kann hier nur an Ort und Stelle überschrieben werden und hat weitere "
    "Namen (harte Links), die sich mit ihr ändern würden, daher können in diesem Programm keine "
    "Änderungen gespeichert werden."_ansi;

inline constexpr const char* kStartInPastCaption = "Startzeit liegt in der Vergangenheit";
inline constexpr const char* kStartInPastText =
    "Die Intervall-Startzeit darf nicht in der Vergangenheit liegen";

}  // namespace korvo::ui
