// The whole road as a user takes it: no "Makro.dat", two macros written through the dialogs,
// loaded into the controller, and found again after the program was started anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "devicefixture.h"
#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/datetimectrl.h"
#include "res/resource.h"

namespace korvo::uitest {
namespace {

// One action as the user writes it in dialog 105, and what it must become.
struct ActionInput {
    const char* houseCode;  // typed
    const char* address;    // typed
    int command;            // entry picked
    int factor;             // entry picked, -1 for none
    int basis;              // entry picked, -1 for none
    const char* comment;    // typed, UTF-8
    // Packed by hand from the digits, and the time byte the picks stand for.
    std::uint16_t packedHouseCode;
    std::uint8_t packedAddress;
    std::uint8_t timeByte;
    // Expected text of column 2 of the action list in dialog 104, compared after the restart.
    const char* commandText;
    // An empty text means the action list shows nothing in that column.
    const char* timeText;  // the "Zeit" cell
};

// One macro as the user writes it in dialog 104, and what it must become.
struct MacroInput {
    const char* name;  // UTF-8
    std::vector<int> weekdays;
    bool interval;
    int hour, minute, second;  // picked
    // When the value is -1, ExpectRecord and ExpectDialogShows expect command 30 instead, which
    // RadioCode sends as 0xFF.
    int triggerCommand;        // -1: left at "nicht verwendet"
    const char* triggerHouseCode;
    const char* triggerAddress;
    // Entry picked in the input combo box; it must reappear unchanged as the record's input and as
    // the combo box's selection.
    int input;
    std::vector<ActionInput> actions;
    // The fields from flags to packedAddress are the stored record's values, written by hand and
    // compared as they are.
    std::uint8_t flags;
    std::uint16_t time;
    std::uint16_t packedHouseCode;
    std::uint8_t packedAddress;
    // The seven cells of this macro's row in the main list, checked column by column after the
    // program is started anew.
    std::array<const char*, 7> row;  // the main list's cells, UTF-8
};

// The vector is a function-local static, so it is built once and the lambdas that capture its
// elements by reference can rely on them for the whole run.
const std::vector<MacroInput>& Macros() {
    static const std::vector<MacroInput> macros{
        {"Frühstück",
         {res::IDC_MONTAG, res::IDC_FREITAG},
         false,
         7,
         30,
         45,
         17,
         "12341234",
         "4321",
         2,
         {
             // 0x02 and 0x10 are escaped on the wire.
             {"11111113", "1211", 5, 3, 2, "Küche", 0x0002, 0x10, 0x23,
              "Ein (auf Helligkeitsstufe 5)", "3.00 s"},
             {"43214321", "2222", 17, 16, -1, "Flur", 0xE4E4, 0x55, 0x00,
              "Ein (auf alte Helligkeitsstufe)", "0.00 s"},
             // The ramp list has no "aus": entry 1 is the factor 2.
             {"12341234", "1111", 26, 1, 3, "Rampe", 0x1B1B, 0x00, 0x32,
              "Rampenzeit (up) programmieren", "4.00 s"},
         },
         0x22,
         0x071E,
         0x1B1B,
         0xE4,
         {"Frühstück", "12341234", "4321", "Ein (auf alte Helligkeitsstufe)", "Eingang 2",
          "Mo, Fr ", "07:30"}},
        {"Rollladen",
         {},
         true,
         1,
         45,
         10,
         -1,
         "",
         "",
         0,
         {
             // The ramp preset left as it is.
             {"44444444", "4444", 27, -1, -1, "", 0xFFFF, 0xFF, 0x01,
              "Rampenzeit (down) programmieren", "0.25 s"},
             {"21212121", "3412", 0, 15, 12, "Zeitschaltung", 0x4444, 0xB1, 0xCF, "Aus",
              "04:16:00"},
             {"11111111", "1111", 18, -1, -1, "", 0x0000, 0x00, 0xFF,
              "Toggeln (Aus <-> alter Zustand)", ""},
         },
         0x80,
         0x012D,
         0x0000,
         0x00,
         {"Rollladen", "", "", "", "", "Intervall", "01:45"}},
    };
    return macros;
}

// All seven weekday boxes, so ExpectDialogShows also checks that the days not written stay
// unchecked.
constexpr int kWeekdayBoxes[] = {res::IDC_MONTAG,     res::IDC_DIENSTAG, res::IDC_MITTWOCH,
                                 res::IDC_DONNERSTAG, res::IDC_FREITAG,  res::IDC_SAMSTAG,
                                 res::IDC_SONNTAG};

// Maps a command entry to its byte in the 'D' request: 30 becomes 0xFF, 0 to 22 stay as they are,
// and 23 to 29 index kUpper, so 26 gives kUpper[3], which is 0x1C.
std::uint8_t RadioCode(int command) {
    if (command == 30) return 0xFF;
    if (command <= 22) return static_cast<std::uint8_t>(command);
    static constexpr std::uint8_t kUpper[] = {0x18, 0x19, 0x1A, 0x1C, 0x1D, 0x1E, 0x1F};
    return kUpper[command - 23];
}

// The 'D' request of one macro, as the controller expects it.
std::vector<std::uint8_t> MacroPayload(const store::Makro& m, int slot, std::uint16_t start) {
    // Thirteen header bytes: 'D', slot, house code high and low, address, trigger byte, flags,
    // time high and low, input, action count, and start high and low; each action then adds five
    // bytes, so a macro with three actions gives 28 bytes.
    std::vector<std::uint8_t> p{'D',
                                static_cast<std::uint8_t>(slot),
                                static_cast<std::uint8_t>(m.houseCode >> 8),
                                static_cast<std::uint8_t>(m.houseCode & 0xFF),
                                m.address,
                                RadioCode(m.command),
                                m.flags,
                                static_cast<std::uint8_t>(m.time >> 8),
                                static_cast<std::uint8_t>(m.time & 0xFF),
                                m.input,
                                static_cast<std::uint8_t>(m.actionCount),
                                static_cast<std::uint8_t>(start >> 8),
                                static_cast<std::uint8_t>(start & 0xFF)};
    for (int k = 0; k < m.actionCount; ++k) {
        const store::MakroAction& a = m.actions[k];
        // The action's command byte is the radio code with bit 0x20 cleared, so 5 stays 5 and 30
        // (0xFF) becomes 0xDF.
        p.insert(p.end(), {static_cast<std::uint8_t>(a.houseCode >> 8),
                           static_cast<std::uint8_t>(a.houseCode & 0xFF), a.address,
                           static_cast<std::uint8_t>(RadioCode(a.command) & ~0x20), a.timeByte});
    }
    return p;
}

// Both sides of the payload check become hex text, so a mismatch prints readable bytes instead of
// raw characters.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // "%02X " needs three characters plus the terminating zero, which fills the four bytes
    // exactly.
    char byte[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    return text;
}

// Fills dialog 105 in a fixed order; a factor or basis of -1 is not touched, so the dialog keeps
// the entry it preset.
void WriteAction(window::Dialog& d, const ActionInput& a) {
    Type(d, res::IDC_AKTION_HAUSCODE, a.houseCode);
    Type(d, res::IDC_AKTION_ADRESSE, a.address);
    PickComboEntry(d, res::IDC_BEFEHL, a.command);
    if (a.factor >= 0) PickComboEntry(d, res::IDC_FAKTOR, a.factor);
    if (a.basis >= 0) PickComboEntry(d, res::IDC_BASIS, a.basis);
    Type(d, res::IDC_KOMMENTAR, a.comment);
    // OK closes dialog 105, so the next action can open a fresh one.
    Click(d, window::IDOK);
}

class Road : public DeviceTest {
protected:
    // The handler is registered before Command opens the dialog, because the dialog runs modally
    // inside that call and the driver must already know what to do with it.
    void WriteMacro(const MacroInput& m) {
        driver.Expect(res::IDD_MAKROATTRIBUTES, [this, &m](window::Dialog& d) {
            Type(d, res::IDC_MAKRO_NAME, m.name);
            // Every weekday click puts the current time into the picker: the time comes last.
            for (const int box : m.weekdays) Click(d, box);
            if (m.interval) Click(d, res::IDC_INTERVALL);
            PickTime(d, res::IDC_ZEITPUNKT, LocalTimeToday(m.hour, m.minute, m.second));
            // Without a trigger command the sender fields stay empty and the combo box keeps its
            // preset entry.
            if (m.triggerCommand >= 0) {
                PickComboEntry(d, res::IDC_SENDER_BEFEHL, m.triggerCommand);
                Type(d, res::IDC_SENDER_HAUSCODE, m.triggerHouseCode);
                Type(d, res::IDC_SENDER_ADRESSE, m.triggerAddress);
            }
            PickComboEntry(d, res::IDC_EINGANG, m.input);
            for (const ActionInput& a : m.actions) {
                // Each action's handler is queued just before the button that opens dialog 105; a
                // refers to an element of the static table, so the capture by reference stays
                // valid.
                driver.Expect(res::IDD_NEWENTRY, [&a](window::Dialog& e) { WriteAction(e, a); });
                Click(d, res::IDC_AKTION_NEU);
            }
            Click(d, window::IDOK);
        });
        Command(res::ID_FILE_NEW);
    }

    // Compares the record the controller table holds with the hand-packed values of one
    // MacroInput.
    void ExpectRecord(const store::Makro& r, const MacroInput& m) {
        EXPECT_EQ(Utf8(r.name), m.name);
        EXPECT_EQ(r.houseCode, m.packedHouseCode);
        EXPECT_EQ(r.address, m.packedAddress);
        EXPECT_EQ(r.command, m.triggerCommand >= 0 ? m.triggerCommand : 30);
        EXPECT_EQ(r.flags, m.flags);
        EXPECT_EQ(r.time, m.time);
        EXPECT_EQ(r.input, m.input);
        // ASSERT rather than EXPECT, so the loop below never reads actions beyond the stored
        // count.
        ASSERT_EQ(r.actionCount, static_cast<int>(m.actions.size()));
        for (std::size_t k = 0; k < m.actions.size(); ++k) {
            const ActionInput& a = m.actions[k];
            SCOPED_TRACE(k);
            EXPECT_EQ(r.actions[k].houseCode, a.packedHouseCode);
            EXPECT_EQ(r.actions[k].address, a.packedAddress);
            EXPECT_EQ(r.actions[k].command, a.command);
            EXPECT_EQ(r.actions[k].timeByte, a.timeByte);
            EXPECT_EQ(Utf8(r.actions[k].comment), a.comment);
        }
    }

    // Opens the macro's row and reads the dialog as the user sees it.
    void ExpectDialogShows(int row, const MacroInput& m) {
        // Registered before the double-click below, which opens the dialog modally.
        driver.Expect(res::IDD_MAKROATTRIBUTES, [&m](window::Dialog& d) {
            EXPECT_EQ(Utf8(d.GetDlgItemText(res::IDC_MAKRO_NAME)), m.name);
            EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), m.triggerHouseCode);
            EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_ADRESSE), m.triggerAddress);
            // The sender house code field is enabled only when a trigger command was written.
            EXPECT_EQ(d.GetDlgItem(res::IDC_SENDER_HAUSCODE)->IsWindowEnabled(),
                      m.triggerCommand >= 0);
            EXPECT_EQ(d.GetDlgItem<window::ComboBox>(res::IDC_SENDER_BEFEHL)->GetCurSel(),
                      m.triggerCommand >= 0 ? m.triggerCommand : 30);
            EXPECT_EQ(d.GetDlgItem<window::ComboBox>(res::IDC_EINGANG)->GetCurSel(), m.input);
            for (const int box : kWeekdayBoxes) {
                const bool written =
                    std::find(m.weekdays.begin(), m.weekdays.end(), box) != m.weekdays.end();
                EXPECT_EQ(d.GetDlgItem<window::Button>(box)->GetCheck(), written ? 1 : 0) << box;
            }
            EXPECT_EQ(d.GetDlgItem<window::Button>(res::IDC_INTERVALL)->GetCheck(),
                      m.interval ? 1 : 0);
            // The picker stays enabled both for weekday macros and for interval macros.
            auto* picker = d.GetDlgItem<window::DateTimeCtrl>(res::IDC_ZEITPUNKT);
            EXPECT_TRUE(picker->IsWindowEnabled());
            const std::time_t shown = picker->GetTime();
            std::tm local{};
            localtime_r(&shown, &local);
            EXPECT_EQ(local.tm_hour, m.hour);
            EXPECT_EQ(local.tm_min, m.minute);
            // The stored time keeps only hour and minute (7<<8|30 is 0x071E, 1<<8|45 is 0x012D),
            // so the 45 and 10 seconds that were picked come back as 0.
            EXPECT_EQ(local.tm_sec, 0);

            auto* list = d.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
            ASSERT_EQ(list->GetItemCount(), static_cast<int>(m.actions.size()));
            for (std::size_t k = 0; k < m.actions.size(); ++k) {
                const ActionInput& a = m.actions[k];
                const int i = static_cast<int>(k);
                SCOPED_TRACE(k);
                EXPECT_EQ(list->GetItemText(i, 0), a.houseCode);
                EXPECT_EQ(list->GetItemText(i, 1), a.address);
                EXPECT_EQ(list->GetItemText(i, 2), a.commandText);
                EXPECT_EQ(list->GetItemText(i, 3), a.timeText);
                EXPECT_EQ(Utf8(list->GetItemText(i, 4)), a.comment);
            }
            // Cancel, so reading the dialog leaves the record and the file unchanged.
            Click(d, window::IDCANCEL);
        });
        DoubleClickRow(List(), row);
    }
};

TEST_F(Road, TwoMacrosWrittenLoadedIntoTheControllerAndFoundAgain) {
    // The controller is attached before Start, so the program finds it when it sends.
    AttachController();
    ASSERT_FALSE(std::filesystem::exists(DatPath()));
    Start();
    ASSERT_EQ(List().GetItemCount(), 0);

    // Each WriteMacro runs its dialogs within its own Command call, so the macros land in table
    // order.
    for (const MacroInput& m : Macros()) WriteMacro(m);
    ASSERT_EQ(List().table.count, 2);
    for (std::size_t s = 0; s < Macros().size(); ++s) {
        SCOPED_TRACE(Macros()[s].name);
        ExpectRecord(List().table.macros[s], Macros()[s]);
    }
    // Writing both macros must raise no message box.
    EXPECT_TRUE(driver.boxes.empty());

    // The start-time dialog opens during the transfer, so its handler is queued before Command.
    driver.Expect(res::IDD_STARTINTERVALL, [](window::Dialog& d) {
        PickTime(d, res::IDC_STARTZEIT, LocalTimeToday(14, 35, 0));
        Click(d, window::IDOK);
    });
    Command(res::ID_UEBERTRAGEN);
    // One 'T' request, one 'D' per macro and a closing 'E'; requests[0] is the 'T', which is why
    // slot s is found at requests[1 + s].
    ASSERT_EQ(controller->Letters(), "TDDE");
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, "Übertragung erfolgreich abgeschlossen.");
    const auto requests = controller->Requests();
    // 14:35 packed as hour<<8|minute, 3584 + 35 = 3619 (0x0E23).
    const std::uint16_t start = 14 << 8 | 35;
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(Hex(requests[1 + s]), Hex(MacroPayload(List().table.macros[s], s, start)))
            << "slot " << s;
    }

    // Ending the program and starting it again makes the list come only from the file it wrote.
    app.reset();
    Start();
    ASSERT_EQ(List().GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const MacroInput& m = Macros()[row];
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(Utf8(List().GetItemText(row, c)), m.row[c]) << row << "," << c;
        ExpectDialogShows(row, m);
    }
}

}  // namespace
}  // namespace korvo::uitest
