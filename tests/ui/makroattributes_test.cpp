// Dialog 104 "Makroeigenschaften" in the running program: opening, the trigger and schedule
// controls, saving and cancelling, and its action list.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QTest>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "appfixture.h"
#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/datetimectrl.h"
#include "platform/window/testing.h"
#include "res/resource.h"
#include "store/clock.h"
#include "store/codecs.h"
#include "store/makrofile.h"
#include "store/rowtexts.h"

namespace korvo::uitest {
namespace {

using window::MB_ICONEXCLAMATION;
using window::MB_OK;
using Rows = std::vector<std::vector<std::string>>;

// The caption every message box of the program must carry, the same as the main window's.
constexpr const char* kTitle = "Tamsel Korvo Pelmarin";
// The table house code AbcTable sets. A new action dialog shows it as decimal digits in its house
// code field.
constexpr std::int32_t kDefaultHouse = 43214321;

// The seven weekday boxes and "Intervall", in template order.
constexpr int kScheduleBoxes[] = {res::IDC_MONTAG,     res::IDC_DIENSTAG, res::IDC_MITTWOCH,
                                  res::IDC_DONNERSTAG, res::IDC_FREITAG,  res::IDC_SAMSTAG,
                                  res::IDC_SONNTAG,    res::IDC_INTERVALL};

// Reads `columns` cells of every row as UTF-8. The count comes from the caller, not from the list,
// so each returned row has exactly that many strings.
Rows RowTexts(const window::ListCtrl& list, int columns) {
    Rows rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < columns; ++c) cells.push_back(Utf8(list.GetItemText(r, c)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

window::ListCtrl& Actions(window::Dialog& d) {
    // A missing control, or one of another class, is reported as a test failure. The reference is
    // returned either way.
    auto* list = d.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
    EXPECT_NE(list, nullptr);
    return *list;
}

// Five columns: Hauscode, Adresse, Befehl, Zeit and Kommentar, as the column test checks.
Rows ActionRows(window::Dialog& d) { return RowTexts(Actions(d), 5); }

window::ComboBox& Combo(window::Dialog& d, int id) {
    auto* box = d.GetDlgItem<window::ComboBox>(id);
    EXPECT_NE(box, nullptr) << "control " << id << " is no combo box";
    return *box;
}

bool Checked(window::Dialog& d, int id) {
    // Only BST_CHECKED counts. Any other state reads as unchecked.
    return d.GetDlgItem<window::Button>(id)->GetCheck() == window::BST_CHECKED;
}

// The ids come back in kScheduleBoxes order, not in click order, so expected vectors list weekdays
// Mo to So and then Iv.
std::vector<int> CheckedBoxes(window::Dialog& d) {
    std::vector<int> checked;
    for (const int id : kScheduleBoxes)
        if (Checked(d, id)) checked.push_back(id);
    return checked;
}

bool Enabled(window::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

QDateTimeEdit* Picker(window::Dialog& d) {
    // qobject_cast gives null when the native widget is not a QDateTimeEdit.
    return qobject_cast<QDateTimeEdit*>(window::NativeWidget(*d.GetDlgItem(res::IDC_ZEITPUNKT)));
}

// The person's arrows change the time of day on the picker's own date, which is not shown.
void PickClock(window::Dialog& d, int hour, int minute, int second) {
    const QDateTime shown = Picker(d)->dateTime();
    // The fields follow std::tm: years since 1900 and months from 0. A shown month 3 therefore
    // becomes tm_mon 2.
    std::tm local{};
    local.tm_year = shown.date().year() - 1900;
    local.tm_mon = shown.date().month() - 1;
    local.tm_mday = shown.date().day();
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide daylight saving time for that local date, so the hour given is the
    // hour the picker shows.
    local.tm_isdst = -1;
    // The time_t is built from the picker's own date, so only the time of day changes.
    PickTime(d, res::IDC_ZEITPUNKT, std::mktime(&local));
}

// What the picker shows the person.
std::string PickerText(window::Dialog& d) { return Picker(d)->text().toStdString(); }

// The name, trigger, input and schedule of a record, as one comparable value.
struct Fields {
    std::string name;
    std::uint16_t houseCode;
    std::uint8_t address, command, input, flags;
    std::uint16_t time;
    // The defaulted comparison checks the seven fields member by member. Actions and their count
    // are not part of it.
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints it when a Fields comparison fails.
// int{} keeps the byte fields from printing as characters. std::hex is sticky, so std::dec is
// restored after each hex value.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << '"' << f.name << "\" house 0x" << std::hex << f.houseCode << " address 0x"
        << int{f.address} << std::dec << " command " << int{f.command} << " input " << int{f.input}
        << " flags 0x" << std::hex << int{f.flags} << " time 0x" << f.time << std::dec;
}

Fields FieldsOf(const store::Makro& m) {
    // The name is taken as stored, in code page bytes, not converted to UTF-8.
    return {m.name.str(), m.houseCode, m.address, m.command, m.input, m.flags, m.time};
}

std::vector<std::string> Comments(const store::Makro& m) {
    std::vector<std::string> comments;
    // Only the first actionCount actions count. Leftovers in a slot beyond that never appear.
    for (int i = 0; i < m.actionCount; ++i) comments.push_back(Utf8(m.actions[i].comment.str()));
    return comments;
}

// The program with the clock at a time the test sets; macro dialogs opened as a person would.
class MacroDialog : public AppTest {
protected:
    void Begin(const store::MakroTable& table) {
        // The baseline is taken right after the program wrote and loaded the table, so
        // ExpectFileUnchanged catches any later write.
        Start(&table);
        Remember();
    }
    void Remember() {
        m_dat = DatBytes();
        // std::filesystem::last_write_time throws when the file is absent, so this needs Makro.dat
        // to exist.
        m_written = std::filesystem::last_write_time(DatPath());
    }
    void ExpectFileUnchanged() {
        EXPECT_EQ(DatBytes(), m_dat) << "Makro.dat was rewritten";
        // The time check also catches a rewrite that produced the same bytes.
        EXPECT_EQ(std::filesystem::last_write_time(DatPath()), m_written);
    }

    void OpenNew(UiDriver::Script script) {
        // The script is registered before the command, so the driver has it when the dialog opens
        // inside Command.
        driver.Expect(res::IDD_MAKROATTRIBUTES, std::move(script));
        Command(res::ID_FILE_NEW);
    }
    void OpenRow(int row, UiDriver::Script script) {
        driver.Expect(res::IDD_MAKROATTRIBUTES, std::move(script));
        // A double click on a row opens the dialog for that row's record.
        DoubleClickRow(List(), row);
    }

    // In the running macro dialog: "Hinzufügen", and in the action dialog the address and the
    // comment typed, then OK.
    void AddAction(window::Dialog& d, const char* address, const char* comment) {
        // address and comment are captured by value, because the script runs later, when the
        // action dialog opens.
        driver.Expect(res::IDD_NEWENTRY, [address, comment](window::Dialog& entry) {
            Type(entry, res::IDC_AKTION_ADRESSE, address);
            Type(entry, res::IDC_KOMMENTAR, comment);
            Click(entry, window::IDOK);
            // OK must close the action dialog. An invalid entry that keeps it open fails here.
            EXPECT_TRUE(entry.IsEnded());
        });
        Click(d, res::IDC_AKTION_NEU);
    }

    // Only m_now changes. The clock lambda reads it on every call, so the next weekday click takes
    // this time.
    void SetNow(int hour, int minute, int second) { m_now = LocalTimeToday(hour, minute, second); }

    Rows MainRows() { return RowTexts(List(), 7); }
    // A reference into the program's in-memory table, not the file. Indexes at or beyond the
    // count, such as a new macro's slot, are allowed.
    store::Makro& Slot(int slot) { return List().table.macros[slot]; }

    // Declared before m_clock, so it is set before the clock lambda can read it. The default is
    // 14:30:40 today, which the schedule cases expect as "14:30:00".
    std::time_t m_now = LocalTimeToday(14, 30, 40);
    // The lambda captures this, not a copy of m_now, so SetNow changes what the program reads as
    // the current time.
    store::ScopedClock m_clock{[this] { return m_now; }};
    std::string m_dat;
    std::filesystem::file_time_type m_written;
};

// Macro 0 with the actions A, B, C; macro 1 without actions.
store::MakroTable AbcTable() {
    store::MakroTable table;
    // The count set below is 2, so slot 2 is the first free slot and is where a new macro lands.
    table.houseCode = kDefaultHouse;
    store::Makro& m = table.macros[0];
    m.name = "Treppe";
    m.actionCount = 3;
    m.actions[0] = SampleAction(12341234, 1111, 5, 0x23, "A");
    m.actions[1] = SampleAction(44443333, 2222, 17, 0xFF, "B");
    m.actions[2] = SampleAction(11112222, 3333, 26, 0x01, "C");
    table.macros[1].name = "Leer";
    table.count = 2;
    return table;
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(MacroDialog, NeuOpensWithTheDefaultsAndResetsTheSlotsActions) {
    store::MakroTable table = AbcTable();
    Begin(table);
    // Left over in the free slot, as by an earlier new macro that was cancelled.
    Slot(2).actionCount = 3;
    Slot(2).actions[0] = SampleAction(12341234, 1234, 1, 0xFF, "alt");
    Slot(2).name = "alt";
    Slot(2).flags = 0x80;
    Slot(2).time = 0x0100;
    OpenNew([this](window::Dialog& d) {
        // The dialog's script runs while it is open, and by then the slot's actions are already
        // reset to none.
        EXPECT_EQ(Slot(2).actionCount, 0);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_MAKRO_NAME), "");
        // The name field has the focus on opening, so typing starts there.
        EXPECT_TRUE(d.GetDlgItem(res::IDC_MAKRO_NAME)->HasFocus());
        for (const int id : {res::IDC_SENDER_HAUSCODE, res::IDC_SENDER_ADRESSE}) {
            EXPECT_EQ(d.GetDlgItemText(id), "") << id;
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        window::ComboBox& command = Combo(d, res::IDC_SENDER_BEFEHL);
        // The command box holds 31 entries. The last, index 30, is "nicht verwendet" and is
        // selected for a new macro.
        ASSERT_EQ(command.GetCount(), 31);
        EXPECT_EQ(command.GetCurSel(), 30);
        EXPECT_EQ(Utf8(command.GetLBText(30)), "nicht verwendet");
        EXPECT_EQ(Utf8(command.GetLBText(17)), "Ein (auf alte Helligkeitsstufe)");
        window::ComboBox& input = Combo(d, res::IDC_EINGANG);
        std::vector<std::string> inputs;
        for (int i = 0; i < input.GetCount(); ++i) inputs.push_back(Utf8(input.GetLBText(i)));
        EXPECT_EQ(inputs,
                  (std::vector<std::string>{"Eingang wählen", "Eingang 1", "Eingang 2", "Eingang 3",
                                            "Eingang 4", "Eingang 5", "Eingang 6"}));
        // Index 0 is the placeholder "Eingang wählen", so a new macro has no input chosen.
        EXPECT_EQ(input.GetCurSel(), 0);
        EXPECT_TRUE(CheckedBoxes(d).empty());
        // With no schedule box checked, the time picker is disabled.
        EXPECT_FALSE(Enabled(d, res::IDC_ZEITPUNKT));
        window::ListCtrl& actions = Actions(d);
        EXPECT_EQ(actions.GetItemCount(), 0);
        std::vector<std::pair<std::string, int>> columns;
        for (int c = 0; c < actions.GetColumnCount(); ++c)
            columns.emplace_back(actions.GetColumnHeading(c), actions.GetColumnWidth(c));
        EXPECT_EQ(columns, (std::vector<std::pair<std::string, int>>{{"Hauscode", 65},
                                                                     {"Adresse", 55},
                                                                     {"Befehl", 185},
                                                                     {"Zeit", 55},
                                                                     {"Kommentar", 214}}));
        // The button caption is a leading space, "Sender", a CRLF and "anlernen".
        EXPECT_EQ(d.GetDlgItemText(res::IDC_ANLERNEN), " Sender\r\nanlernen");
        Click(d, window::IDCANCEL);
    });
    // Cancel leaves the count at 2, adds no row and writes nothing.
    EXPECT_EQ(List().table.count, 2);
    EXPECT_EQ(List().GetItemCount(), 2);
    ExpectFileUnchanged();
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(MacroDialog, AnExistingMacroOpensWithItsFieldsAndActions) {
    const store::MakroTable table = SampleTable();
    Begin(table);
    OpenRow(0, [](window::Dialog& d) {
        EXPECT_EQ(Utf8(d.GetDlgItemText(res::IDC_MAKRO_NAME)), "Licht Flur ein");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "12341234");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_ADRESSE), "1111");
        EXPECT_TRUE(Enabled(d, res::IDC_SENDER_HAUSCODE));
        EXPECT_TRUE(Enabled(d, res::IDC_SENDER_ADRESSE));
        // Index 17 is "Ein (auf alte Helligkeitsstufe)", matching the main list's Befehl column
        // for this record.
        EXPECT_EQ(Combo(d, res::IDC_SENDER_BEFEHL).GetCurSel(), 17);
        EXPECT_EQ(Combo(d, res::IDC_EINGANG).GetCurSel(), 2);
        EXPECT_EQ(
            ActionRows(d),
            (Rows{{"12341234", "1111", "Aus", "", "Aktion für Küche"},
                  {"12341234", "1112", "Ein (auf Helligkeitsstufe 1)", "", "Aktion für Küche"}}));
        // No action row is selected on opening, so the list buttons start with nothing to act on.
        EXPECT_EQ(Actions(d).GetSelectedCount(), 0);
        PressEscape(d);
    });
    // "nicht verwendet": empty, disabled trigger fields, whatever the record holds.
    OpenRow(1, [](window::Dialog& d) {
        EXPECT_EQ(Utf8(d.GetDlgItemText(res::IDC_MAKRO_NAME)), "Rollläden schließen");
        for (const int id : {res::IDC_SENDER_HAUSCODE, res::IDC_SENDER_ADRESSE}) {
            EXPECT_EQ(d.GetDlgItemText(id), "") << id;
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        // Command 30 is "nicht verwendet", which is why both trigger fields above are empty and
        // disabled.
        EXPECT_EQ(Combo(d, res::IDC_SENDER_BEFEHL).GetCurSel(), 30);
        EXPECT_EQ(Combo(d, res::IDC_EINGANG).GetCurSel(), 0);
        EXPECT_EQ(Actions(d).GetItemCount(), 3);
        PressEscape(d);
    });
    ExpectFileUnchanged();
}

// ---------------------------------------------------------------------------------------------
// The schedule: a record's flags and time, what a person does, what the controls show, what
// "Speichern und Beenden" stores.

struct Act {
    // Box clicks a schedule box; Clock moves only the test clock; Pick sets the picker with the
    // arrows' method; Type clicks a section and types; Leave clicks the name field.
    enum Kind { Box, Clock, Pick, Type, Leave } kind;
    // For Box this is the control id.
    int id;  // Type: the picker's section, 0 hour, 1 minute
    int hour, minute, second;
    const char* keys;  // Type: the digits typed after the click
};
// The unused fields are zeroed, so each factory fills just what its kind reads.
Act ClickBox(int id) { return {Act::Box, id, 0, 0, 0, nullptr}; }
Act ClockAt(int h, int m, int s) { return {Act::Clock, 0, h, m, s, nullptr}; }
Act PickAt(int h, int m, int s) { return {Act::Pick, 0, h, m, s, nullptr}; }
// A click into the picker's hour or minute, then digits typed.
constexpr int kHour = 0, kMinute = 1;
Act TypeIn(int section, const char* keys) { return {Act::Type, section, 0, 0, 0, keys}; }
// A click into the name field takes the focus off the picker.
Act ClickAway() { return {Act::Leave, 0, 0, 0, 0, nullptr}; }

// What the controls show after one act.
struct Shows {
    // Control ids in kScheduleBoxes order, as CheckedBoxes returns them.
    std::vector<int> checked;
    // Text such as "14:30:00" when the picker is enabled.
    const char* picker;  // nullptr: disabled
};

// One run: the flags and time loaded into macro 0, what opening shows, each act with what follows
// it, and the flags and time OK must store.
struct ScheduleCase {
    const char* name;
    std::uint8_t flags;  // of the record opened
    std::uint16_t time;
    Shows opened;
    std::vector<std::pair<Act, Shows>> acts;
    std::uint8_t storedFlags;
    std::uint16_t storedTime;
};

// Only the name is printed, which keeps failure output short.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class Schedule : public MacroDialog, public ::testing::WithParamInterface<ScheduleCase> {
protected:
    void ExpectShows(window::Dialog& d, const Shows& s, const std::string& when) {
        // `when` names the step in the failure message, such as "opened" or "after act 2".
        EXPECT_EQ(CheckedBoxes(d), s.checked) << when;
        EXPECT_EQ(Enabled(d, res::IDC_ZEITPUNKT), s.picker != nullptr) << when;
        // The picker text is checked only when the picker is expected enabled. A disabled picker's
        // text is not compared.
        if (s.picker) {
            EXPECT_EQ(PickerText(d), s.picker) << when;
        }
    }
};

TEST_P(Schedule, ShowsAndStoresWhatThePersonChose) {
    const ScheduleCase& c = GetParam();
    store::MakroTable table = SampleTable();
    // Only macro 0's schedule is replaced. Its trigger and input stay as in SampleTable, which the
    // main row check relies on.
    table.macros[0].flags = c.flags;
    table.macros[0].time = c.time;
    Begin(table);
    OpenRow(0, [this, &c](window::Dialog& d) {
        ExpectShows(d, c.opened, "opened");
        for (std::size_t i = 0; i < c.acts.size(); ++i) {
            const Act& act = c.acts[i].first;
            switch (act.kind) {
                case Act::Box: Click(d, act.id); break;
                // The controls do not follow the clock, so the Shows after a Clock act repeat the
                // previous ones.
                case Act::Clock: SetNow(act.hour, act.minute, act.second); break;
                case Act::Pick: PickClock(d, act.hour, act.minute, act.second); break;
                case Act::Type:
                    ClickTimeSection(d, res::IDC_ZEITPUNKT, act.id);
                    // The click must have put the focus in the picker, or the typed digits would
                    // go elsewhere.
                    EXPECT_TRUE(d.GetDlgItem(res::IDC_ZEITPUNKT)->HasFocus());
                    TypeKeys(d, act.keys);
                    break;
                case Act::Leave:
                    // A click into the name field takes the focus away, which ends a typed entry
                    // still waiting for a second digit.
                    QTest::mouseClick(window::NativeWidget(*d.GetDlgItem(res::IDC_MAKRO_NAME)),
                                      Qt::LeftButton);
                    EXPECT_FALSE(d.GetDlgItem(res::IDC_ZEITPUNKT)->HasFocus());
                    break;
            }
            ExpectShows(d, c.acts[i].second, "after act " + std::to_string(i + 1));
        }
        // OK after the last act. Every case stores through "Speichern und Beenden".
        Click(d, window::IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    // The stored values are checked in memory and then in the file read back.
    EXPECT_EQ(Slot(0).flags, c.storedFlags);
    EXPECT_EQ(Slot(0).time, c.storedTime);
    const store::MakroTable saved = DatTable();
    EXPECT_EQ(saved.macros[0].flags, c.storedFlags);
    EXPECT_EQ(saved.macros[0].time, c.storedTime);
    // Columns 1 to 4 are fixed from SampleTable's first record. Columns 0, 5 and 6 come from
    // MacroRowTexts of the stored slot, so the list must show what that function makes of the new
    // schedule.
    EXPECT_EQ(MainRows()[0],
              (std::vector<std::string>{Utf8(store::MacroRowTexts(Slot(0))[0]), "12341234", "1111",
                                        "Ein (auf alte Helligkeitsstufe)", "Eingang 2",
                                        Utf8(store::MacroRowTexts(Slot(0))[5]),
                                        Utf8(store::MacroRowTexts(Slot(0))[6])}));
    EXPECT_TRUE(driver.boxes.empty());
}

// Short names for the schedule boxes, used in the expected checked lists.
constexpr int Mo = res::IDC_MONTAG, Di = res::IDC_DIENSTAG, Mi = res::IDC_MITTWOCH,
              Do = res::IDC_DONNERSTAG, Fr = res::IDC_FREITAG, Sa = res::IDC_SAMSTAG,
              So = res::IDC_SONNTAG, Iv = res::IDC_INTERVALL;
// Nothing checked and the picker disabled: the unscheduled state.
const Shows kNone{{}, nullptr};

// Flags bits 0x01 to 0x40 are the days So, Mo, Di, Mi, Do, Fr, Sa, and 0x80 is Intervall. The time
// is hour in the high byte and minute in the low. So 0x3E is 0x02+0x04+0x08+0x10+0x20, Mo to Fr,
// and 0x012D is 01:45. 0x00 with 0xFFFF is unscheduled. 0xBE carries 0x80 and opens as an interval
// alone, storing 0x80. A stored 00:05 opens unraised. Hour 0x1E or minute 0x50 cannot be shown, so
// 00:00 appears and OK stores 0x0000.
INSTANTIATE_TEST_SUITE_P(
    Opening, Schedule,
    ::testing::Values(
        ScheduleCase{"Unscheduled", 0x00, 0xFFFF, kNone, {}, 0x00, 0xFFFF},
        ScheduleCase{
            "MondayToFriday", 0x3E, 0x1600, {{Mo, Di, Mi, Do, Fr}, "22:00:00"}, {}, 0x3E, 0x1600},
        ScheduleCase{"SaturdayAndSunday", 0x41, 0x0905, {{Sa, So}, "09:05:00"}, {}, 0x41, 0x0905},
        ScheduleCase{
            "EveryDay", 0x7F, 0x0000, {{Mo, Di, Mi, Do, Fr, Sa, So}, "00:00:00"}, {}, 0x7F, 0x0000},
        ScheduleCase{"Interval", 0x80, 0x012D, {{Iv}, "01:45:00"}, {}, 0x80, 0x012D},
        ScheduleCase{
            "WeekdaysAndBit7OpenAsInterval", 0xBE, 0x0030, {{Iv}, "00:48:00"}, {}, 0x80, 0x0030},
        ScheduleCase{"StoredIntervalBelowTheMinimumOpensUnchanged",
                     0x80,
                     0x0005,
                     {{Iv}, "00:05:00"},
                     {},
                     0x80,
                     0x0005},
        // Only a damaged file holds these; OK stores what the picker shows.
        ScheduleCase{"HourThePickerCannotShow", 0x02, 0x1E1E, {{Mo}, "00:00:00"}, {}, 0x02, 0x0000},
        ScheduleCase{
            "MinuteThePickerCannotShow", 0x80, 0x0150, {{Iv}, "00:00:00"}, {}, 0x80, 0x0000}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

// A weekday click, checking or unchecking, sets the picker to the clock's time with seconds
// dropped. A picked time stays until the next click, so 15:03 ends as 0x0F03. Unchecking the last
// weekday stores 0x00 and 0xFFFF. Adding Mi to Mo gives 0x02|0x08 = 0x0A at 14:30, which is
// 0x0E1E. Weekdays take any time, 00:05 included. Checking a weekday clears Intervall.
INSTANTIATE_TEST_SUITE_P(
    Weekdays, Schedule,
    ::testing::Values(
        // Every weekday click sets the picker to the current time.
        ScheduleCase{"EveryClickTakesTheCurrentTime",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClockAt(14, 37, 25), {{}, nullptr}},
                      {ClickBox(Mo), {{Mo}, "14:37:00"}},
                      {PickAt(7, 30, 0), {{Mo}, "07:30:00"}},
                      {ClockAt(14, 52, 9), {{Mo}, "07:30:00"}},
                      {ClickBox(Di), {{Mo, Di}, "14:52:00"}},
                      {ClockAt(15, 3, 59), {{Mo, Di}, "14:52:00"}},
                      {ClickBox(Di), {{Mo}, "15:03:00"}}},
                     0x02,
                     0x0F03},
        ScheduleCase{"UncheckingTheOnlyWeekdayUnschedules",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Fr), {{Fr}, "14:30:00"}}, {ClickBox(Fr), kNone}},
                     0x00,
                     0xFFFF},
        ScheduleCase{"UncheckingAStoredWeekday",
                     0x41,
                     0x0905,
                     {{Sa, So}, "09:05:00"},
                     {{ClickBox(So), {{Sa}, "14:30:00"}}, {ClickBox(Sa), kNone}},
                     0x00,
                     0xFFFF},
        ScheduleCase{"AddingAWeekdayToAStoredOne",
                     0x02,
                     0x0600,
                     {{Mo}, "06:00:00"},
                     {{ClickBox(Mi), {{Mo, Mi}, "14:30:00"}}},
                     0x0A,
                     0x0E1E},
        ScheduleCase{"AllSeven",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Mo), {{Mo}, "14:30:00"}},
                      {ClickBox(Di), {{Mo, Di}, "14:30:00"}},
                      {ClickBox(Mi), {{Mo, Di, Mi}, "14:30:00"}},
                      {ClickBox(Do), {{Mo, Di, Mi, Do}, "14:30:00"}},
                      {ClickBox(Fr), {{Mo, Di, Mi, Do, Fr}, "14:30:00"}},
                      {ClickBox(Sa), {{Mo, Di, Mi, Do, Fr, Sa}, "14:30:00"}},
                      {ClickBox(So), {{Mo, Di, Mi, Do, Fr, Sa, So}, "14:30:00"}}},
                     0x7F,
                     0x0E1E},
        ScheduleCase{"AnyTimeOfDay",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Do), {{Do}, "14:30:00"}}, {PickAt(0, 5, 0), {{Do}, "00:05:00"}}},
                     0x10,
                     0x0005},
        ScheduleCase{"SecondsAreNeverStored",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Mo), {{Mo}, "14:30:00"}}, {PickAt(8, 15, 59), {{Mo}, "08:15:59"}}},
                     0x02,
                     0x080F},
        ScheduleCase{"AWeekdayUnchecksIntervall",
                     0x80,
                     0x012D,
                     {{Iv}, "01:45:00"},
                     {{ClickBox(Sa), {{Sa}, "14:30:00"}}},
                     0x40,
                     0x0E1E}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

// Checking Intervall shows 00:15 (0x000F), even after an earlier 02:00 was picked and the box
// unchecked. A change below a quarter hour, such as 00:00, 00:05 or 00:14:59, becomes 00:15. 01:05
// is 65 minutes, stays, and stores 0x0105. 23:59 stores 0x173B. Unchecking stores 0x00 and 0xFFFF.
// A stored 00:05 is raised only when the person changes it, here to 07.
INSTANTIATE_TEST_SUITE_P(
    Intervall, Schedule,
    ::testing::Values(
        ScheduleCase{"ShowsAQuarter",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"UnchecksEveryWeekday",
                     0x3E,
                     0x1600,
                     {{Mo, Di, Mi, Do, Fr}, "22:00:00"},
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"UncheckedDisablesThePicker",
                     0x80,
                     0x012D,
                     {{Iv}, "01:45:00"},
                     {{ClickBox(Iv), kNone}},
                     0x00,
                     0xFFFF},
        ScheduleCase{"CheckedAgainShowsAQuarterAgain",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}},
                      {PickAt(2, 0, 0), {{Iv}, "02:00:00"}},
                      {ClickBox(Iv), kNone},
                      {ClickBox(Iv), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"FiveMinutesBecomeAQuarter",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}}, {PickAt(0, 5, 0), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"NoneBecomesAQuarter",
                     0x80,
                     0x0100,
                     {{Iv}, "01:00:00"},
                     {{PickAt(0, 0, 0), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"FourteenMinutesFiftyNineBecomeAQuarter",
                     0x80,
                     0x0100,
                     {{Iv}, "01:00:00"},
                     {{PickAt(0, 14, 59), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"AQuarterStays",
                     0x80,
                     0x0100,
                     {{Iv}, "01:00:00"},
                     {{PickAt(0, 15, 0), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        ScheduleCase{"OneHourFiveStays",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}}, {PickAt(1, 5, 0), {{Iv}, "01:05:00"}}},
                     0x80,
                     0x0105},
        ScheduleCase{"TwentyThreeFiftyNineStays",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}}, {PickAt(23, 59, 0), {{Iv}, "23:59:00"}}},
                     0x80,
                     0x173B},
        ScheduleCase{"SecondsAreNeverStored",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}}, {PickAt(8, 15, 59), {{Iv}, "08:15:59"}}},
                     0x80,
                     0x080F},
        // The minimum is for the person's changes: a short stored interval stays until then.
        ScheduleCase{"AShortStoredIntervalIsRaisedByAChange",
                     0x80,
                     0x0005,
                     {{Iv}, "00:05:00"},
                     {{PickAt(0, 7, 0), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

// A click into a section, then digits: they replace the section. It takes the value when it is
// complete or left, and only then tells of the change, so the interval minimum sees the whole
// value, as it sees each step of the arrows.
INSTANTIATE_TEST_SUITE_P(
    Typed, Schedule,
    ::testing::Values(
        ScheduleCase{
            "HourOfTwoDigits",
            0x00,
            0xFFFF,
            kNone,
            {{ClickBox(Mo), {{Mo}, "14:30:00"}}, {TypeIn(kHour, "21"), {{Mo}, "21:30:00"}}},
            0x02,
            0x151E},
        ScheduleCase{
            "MinuteOfTwoDigits",
            0x00,
            0xFFFF,
            kNone,
            {{ClickBox(Mo), {{Mo}, "14:30:00"}}, {TypeIn(kMinute, "45"), {{Mo}, "14:45:00"}}},
            0x02,
            0x0E2D},
        // No second digit can follow a 7 in the hour.
        ScheduleCase{"HourOfOneDigitThatNeedsNoSecond",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Mo), {{Mo}, "14:30:00"}}, {TypeIn(kHour, "7"), {{Mo}, "07:30:00"}}},
                     0x02,
                     0x071E},
        ScheduleCase{"OneDigitThenLeaving",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Mo), {{Mo}, "14:30:00"}},
                      {TypeIn(kMinute, "4"), {{Mo}, "14:04:00"}},
                      {ClickAway(), {{Mo}, "14:04:00"}}},
                     0x02,
                     0x0E04},
        // 25 is no hour: the 5 starts the hour again.
        ScheduleCase{
            "ASecondDigitPastTheLastHourStartsAgain",
            0x00,
            0xFFFF,
            kNone,
            {{ClickBox(Mo), {{Mo}, "14:30:00"}}, {TypeIn(kHour, "25"), {{Mo}, "05:30:00"}}},
            0x02,
            0x051E},
        // The first digit alone, 00:02, would have been raised.
        ScheduleCase{
            "IntervalOverTheMinimumStays",
            0x00,
            0xFFFF,
            kNone,
            {{ClickBox(Iv), {{Iv}, "00:15:00"}}, {TypeIn(kMinute, "20"), {{Iv}, "00:20:00"}}},
            0x80,
            0x0014},
        ScheduleCase{
            "IntervalUnderTheMinimumBecomesAQuarter",
            0x00,
            0xFFFF,
            kNone,
            {{ClickBox(Iv), {{Iv}, "00:15:00"}}, {TypeIn(kMinute, "07"), {{Iv}, "00:15:00"}}},
            0x80,
            0x000F},
        ScheduleCase{"IntervalUnderTheMinimumWithOneDigitBecomesAQuarterWhenLeft",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}},
                      {TypeIn(kMinute, "5"), {{Iv}, "00:05:00"}},
                      {ClickAway(), {{Iv}, "00:15:00"}}},
                     0x80,
                     0x000F},
        // The click into the minutes ends the hour's typing; 01:05 is over the minimum.
        ScheduleCase{"IntervalHourThenMinutes",
                     0x00,
                     0xFFFF,
                     kNone,
                     {{ClickBox(Iv), {{Iv}, "00:15:00"}},
                      {TypeIn(kHour, "1"), {{Iv}, "01:15:00"}},
                      {TypeIn(kMinute, "05"), {{Iv}, "01:05:00"}}},
                     0x80,
                     0x0105}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

TEST_F(MacroDialog, IntervalMinimumHoldsForTheArrowKeys) {
    const store::MakroTable table = SampleTable();
    Begin(table);
    OpenRow(0, [](window::Dialog& d) {
        Click(d, res::IDC_INTERVALL);
        QDateTimeEdit* picker = Picker(d);
        // The focus and the minute section are set directly, so the arrow keys step minutes.
        picker->setFocus();
        picker->setCurrentSection(QDateTimeEdit::MinuteSection);
        // One step down from 00:15 would be under the minimum, so the picker stays at 00:15.
        QTest::keyClick(picker, Qt::Key_Down);
        EXPECT_EQ(PickerText(d), "00:15:00");
        QTest::keyClick(picker, Qt::Key_Up);
        QTest::keyClick(picker, Qt::Key_Up);
        // Two steps up from 00:15 give 00:17, which OK stores as 0x0011, 17 minutes.
        EXPECT_EQ(PickerText(d), "00:17:00");
        Click(d, window::IDOK);
    });
    EXPECT_EQ(DatTable().macros[0].time, 0x0011);
}

TEST_F(MacroDialog, ARecordThePickerCannotShowStaysAsItWasWhenCancelled) {
    store::MakroTable table = SampleTable();
    table.macros[2].flags = 0x41;
    // Hour and minute bytes out of range for the picker.
    table.macros[2].time = 0x2A63;  // 42:99
    Begin(table);
    OpenRow(2, [](window::Dialog& d) {
        EXPECT_EQ(CheckedBoxes(d), (std::vector<int>{Sa, So}));
        EXPECT_TRUE(Enabled(d, res::IDC_ZEITPUNKT));
        // The picker falls back to 00:00:00 while the boxes still follow the flags. Cancel must
        // leave the raw time untouched, unlike OK in the Opening cases.
        EXPECT_EQ(PickerText(d), "00:00:00");
        Click(d, window::IDCANCEL);
    });
    EXPECT_EQ(Slot(2).flags, 0x41);
    EXPECT_EQ(Slot(2).time, 0x2A63);
    ExpectFileUnchanged();
}

// ---------------------------------------------------------------------------------------------
// The trigger fields follow the command

TEST_F(MacroDialog, NichtVerwendetEmptiesAndDisablesTheFieldsAnyOtherCommandEnablesThem) {
    const store::MakroTable table = SampleTable();
    Begin(table);
    OpenRow(1, [](window::Dialog& d) {  // "nicht verwendet"
        const int fields[] = {res::IDC_SENDER_HAUSCODE, res::IDC_SENDER_ADRESSE};
        // Any entry other than 30 enables both fields. They start empty because "nicht verwendet"
        // left them empty.
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 5);
        for (const int id : fields) {
            EXPECT_TRUE(Enabled(d, id)) << id;
            EXPECT_EQ(d.GetDlgItemText(id), "") << id;
        }
        // Only digits go in as they are typed.
        Type(d, res::IDC_SENDER_HAUSCODE, "12a3-4.1234");
        // Letters and punctuation are dropped as typed, so "12a3-4.1234" becomes "12341234".
        Type(d, res::IDC_SENDER_ADRESSE, "4x321");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "12341234");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_ADRESSE), "4321");
        // Another command keeps what was typed.
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 29);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "12341234");
        EXPECT_TRUE(Enabled(d, res::IDC_SENDER_ADRESSE));
        // Entry 30 clears both fields as well as disabling them, so the next command finds them
        // empty.
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 30);
        for (const int id : fields) {
            EXPECT_FALSE(Enabled(d, id)) << id;
            EXPECT_EQ(d.GetDlgItemText(id), "") << id;
        }
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 0);
        for (const int id : fields) {
            EXPECT_TRUE(Enabled(d, id)) << id;
            EXPECT_EQ(d.GetDlgItemText(id), "") << id;
        }
        // OK with both fields empty and command 0.
        Click(d, window::IDOK);
    });
    // Empty fields store 0 and 0, which the list shows as 11111111 and 1111.
    EXPECT_EQ(Slot(1).command, 0);
    EXPECT_EQ(Slot(1).houseCode, 0);
    EXPECT_EQ(Slot(1).address, 0);
    const Rows rows = MainRows();
    EXPECT_EQ(rows[1][1], "11111111");
    EXPECT_EQ(rows[1][2], "1111");
    // Command 0 shows as "Aus".
    EXPECT_EQ(rows[1][3], "Aus");
    const store::Makro saved = DatTable().macros[1];
    EXPECT_EQ(saved.command, 0);
    EXPECT_EQ(saved.houseCode, 0);
    EXPECT_EQ(saved.address, 0);
}

TEST_F(MacroDialog, NichtVerwendetStoresNoTriggerOfAMacroThatHadOne) {
    const store::MakroTable table = SampleTable();
    Begin(table);
    OpenRow(3, [](window::Dialog& d) {  // 43214321, 2222, command 3
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "43214321");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_ADRESSE), "2222");
        // Switching to "nicht verwendet" empties the fields that held a trigger.
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 30);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "");
        EXPECT_FALSE(Enabled(d, res::IDC_SENDER_HAUSCODE));
        Click(d, window::IDOK);
    });
    // Command 30 stores house code and address as 0. The main row leaves columns 1 to 3 empty,
    // unlike command 0 with the same zeros, which shows 11111111 and 1111.
    EXPECT_EQ(Slot(3).command, 30);
    EXPECT_EQ(Slot(3).houseCode, 0);
    EXPECT_EQ(Slot(3).address, 0);
    EXPECT_EQ(MainRows()[3][1], "");
    EXPECT_EQ(MainRows()[3][2], "");
    EXPECT_EQ(MainRows()[3][3], "");
    // Reopened, the cleared trigger stays empty and disabled.
    OpenRow(3, [](window::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "");
        EXPECT_FALSE(Enabled(d, res::IDC_SENDER_HAUSCODE));
        EXPECT_FALSE(Enabled(d, res::IDC_SENDER_ADRESSE));
        PressEscape(d);
    });
}

// ---------------------------------------------------------------------------------------------
// Speichern und Beenden

TEST_F(MacroDialog, SpeichernWritesEveryFieldCountsTheMacroAndRewritesTheFile) {
    const store::MakroTable table = SampleTable();
    Begin(table);
    // The Dienstag click below takes this time, so the stored time is 06:45, 0x062D.
    SetNow(6, 45, 10);
    OpenNew([this](window::Dialog& d) {
        Type(d, res::IDC_MAKRO_NAME, "Rollläden Küche");
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 17);
        Type(d, res::IDC_SENDER_HAUSCODE, "43214321");
        Type(d, res::IDC_SENDER_ADRESSE, "2222");
        PickComboEntry(d, res::IDC_EINGANG, 4);
        Click(d, res::IDC_DIENSTAG);
        AddAction(d, "1234", "Licht");
        // While the dialog is open the new macro is not counted yet. Only OK raises the count from
        // 5 to 6.
        EXPECT_EQ(List().table.count, 5) << "counted before it was confirmed";
        Click(d, window::IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    ASSERT_EQ(List().table.count, 6);
    // The name in code page 1252 bytes, the encoded house code and address of the typed digits,
    // command 17, input 4, and flags 0x04 for Dienstag alone.
    const Fields expected{
        "Rolll\xE4"
        "den K\xFC"
        "che",
        0xE4E4,
        0x55,
        17,
        4,
        0x04,
        0x062D};
    EXPECT_EQ(FieldsOf(Slot(5)), expected);
    EXPECT_EQ(Slot(5).actionCount, 1);
    const Rows rows = MainRows();
    ASSERT_EQ(rows.size(), 6u);
    const auto texts = store::MacroRowTexts(Slot(5));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"Rollläden Küche", "43214321", "2222",
                                                 "Ein (auf alte Helligkeitsstufe)", "Eingang 4",
                                                 Utf8(texts[5]), "06:45"}));
    // The other rows are as they were.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(rows[r][0], Utf8(table.macros[r].name.str()));
    const store::MakroTable saved = DatTable();
    ASSERT_EQ(saved.count, 6);
    EXPECT_EQ(FieldsOf(saved.macros[5]), expected);
    // The file equals the serialized in-memory table byte for byte.
    EXPECT_EQ(store::SerializeTable(saved), store::SerializeTable(List().table));
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(MacroDialog, ANewMacroConfirmedUnchangedIsStoredWithTheDefaults) {
    // Without a table, no Makro.dat exists, and slot 0 is the first free slot.
    Start();  // no Makro.dat
    ASSERT_FALSE(std::filesystem::exists(DatPath()));
    // Whatever the free slot held before, OK writes every field of the dialog.
    Slot(0).name = "alt";
    Slot(0).houseCode = 0x1234;
    Slot(0).address = 0x56;
    Slot(0).command = 3;
    Slot(0).input = 2;
    Slot(0).flags = 0x41;
    Slot(0).time = 0x0800;
    Slot(0).actionCount = 2;
    OpenNew([](window::Dialog& d) { Click(d, window::IDOK); });
    ASSERT_EQ(List().table.count, 1);
    // OK on an untouched dialog stores an empty name, a zero trigger, command 30, no input and no
    // schedule.
    const Fields defaults{"", 0, 0, 30, 0, 0x00, 0xFFFF};
    EXPECT_EQ(FieldsOf(Slot(0)), defaults);
    EXPECT_EQ(Slot(0).actionCount, 0);
    ASSERT_EQ(List().GetItemCount(), 1);
    // "nein" marks an unscheduled macro. Command 30 leaves the trigger columns empty.
    EXPECT_EQ(MainRows()[0], (std::vector<std::string>{"", "", "", "", "", "nein", ""}));
    const store::MakroTable saved = DatTable();
    ASSERT_EQ(saved.count, 1);
    EXPECT_EQ(FieldsOf(saved.macros[0]), defaults);
    EXPECT_EQ(saved.macros[0].actionCount, 0);
    // The file also carries the table's house code, though no file existed before.
    EXPECT_EQ(saved.houseCode, List().table.houseCode);
}

TEST_F(MacroDialog, EnterInTheNameFieldSavesToo) {
    const store::MakroTable table = NumberedTable(2);
    Begin(table);
    OpenRow(1, [](window::Dialog& d) {
        Type(d, res::IDC_MAKRO_NAME, "Neuer Name");
        // Enter in the name field acts as OK and closes the dialog.
        PressEnter(d);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(DatTable().macros[1].name, "Neuer Name");
    EXPECT_EQ(MainRows()[1][0], "Neuer Name");
}

struct NameCase {
    const char* name;
    std::string typed;    // UTF-8
    std::string stored;   // code page 1252
    // When set, the field is emptied by typing "" and the text is pasted, which takes the paste
    // path instead of keystrokes.
    bool pasted = false;  // with Ctrl+V into the emptied field
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameField : public MacroDialog, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameField, KeepsWhatTheFileCanHold) {
    const NameCase& c = GetParam();
    const store::MakroTable table = NumberedTable(1);
    Begin(table);
    OpenNew([&c](window::Dialog& d) {
        if (c.pasted) {
            // Typing the empty string clears the field, so the paste replaces nothing.
            Type(d, res::IDC_MAKRO_NAME, "");
            PasteHere(window::NativeWidget(*d.GetDlgItem(res::IDC_MAKRO_NAME)), c.typed);
        } else {
            Type(d, res::IDC_MAKRO_NAME, c.typed);
        }
        // The dialog returns the name in code page bytes, so the field already holds only what the
        // file can store.
        EXPECT_EQ(d.GetDlgItemText(res::IDC_MAKRO_NAME), c.stored);
        Click(d, window::IDOK);
    });
    EXPECT_EQ(Slot(1).name.str(), c.stored);
    EXPECT_EQ(MainRows()[1][0], Utf8(c.stored));
    // The file holds the code page's bytes, one a character, after a length byte.
    const std::string bytes = DatBytes();
    // A single length byte can hold the size, since names end at 255 characters.
    const std::string lengthAndName = std::string(1, static_cast<char>(c.stored.size())) + c.stored;
    // The length byte and name bytes must appear together somewhere in the file.
    EXPECT_NE(bytes.find(lengthAndName), std::string::npos);
    EXPECT_EQ(DatTable().macros[1].name.str(), c.stored);
}

// The euro sign maps to 0x80 and the no-break space to 0xA0. A character outside the code page is
// dropped. 300 x characters are cut to 255. In UmlautsCountOnce, 254 x characters plus ä already
// make 255 bytes, so ö is dropped. In the pasted case the three emoji take no room, so "yz" still
// fits after 250 x characters, making 252 bytes.
INSTANTIATE_TEST_SUITE_P(
    Typed, NameField,
    ::testing::Values(
        NameCase{"Umlauts", "Rollläden Küche Größe",
                 "Rolll\xE4"
                 "den K\xFC"
                 "che Gr\xF6\xDF"
                 "e"},
        NameCase{"EuroSign", "Preis 5 €", "Preis 5 \x80"},
        NameCase{"NonBreakingSpace", "Flur\u00A0oben", "Flur\xA0oben"},
        NameCase{"OutsideCodePage", "a☺b", "ab"},
        NameCase{"AtMost255", std::string(300, 'x'), std::string(255, 'x')},
        NameCase{"UmlautsCountOnce", std::string(254, 'x') + "äö", std::string(254, 'x') + "\xE4"},
        NameCase{"PastedEmojiLeaveRoom", std::string(250, 'x') + "\U0001F600\U0001F600\U0001F600yz",
                 std::string(250, 'x') + "yz", true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST_F(MacroDialog, AnUmlautNameIsFoundAgainAfterARestart) {
    Start();
    OpenNew([](window::Dialog& d) {
        Type(d, res::IDC_MAKRO_NAME, "Außenlicht Südseite");
        Click(d, window::IDOK);
    });
    // The file holds ß and ü as single code page bytes.
    EXPECT_NE(DatBytes().find("Au\xDF"
                              "enlicht S\xFC"
                              "dseite"),
              std::string::npos);
    // The running program is destroyed, so the next Start reads the name back from the file.
    app.reset();
    Start();
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(MainRows()[0][0], "Außenlicht Südseite");
    OpenRow(0, [](window::Dialog& d) {
        EXPECT_EQ(Utf8(d.GetDlgItemText(res::IDC_MAKRO_NAME)), "Außenlicht Südseite");
        PressEscape(d);
    });
}

// ---------------------------------------------------------------------------------------------
// Verwerfen und Beenden, Esc, the close box

enum class Leave { Verwerfen, Escape, CloseBox };

void LeaveBy(window::Dialog& d, Leave leave) {
    // Each branch runs one way out, and the tests expect the same result for all three.
    switch (leave) {
        case Leave::Verwerfen: Click(d, window::IDCANCEL); break;
        case Leave::Escape: PressEscape(d); break;
        case Leave::CloseBox: PressCloseBox(d); break;
    }
}

std::string LeaveName(const ::testing::TestParamInfo<Leave>& info) {
    switch (info.param) {
        case Leave::Verwerfen: return "Verwerfen";
        case Leave::Escape: return "Escape";
        case Leave::CloseBox: return "CloseBox";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

class Cancel : public MacroDialog, public ::testing::WithParamInterface<Leave> {};

TEST_P(Cancel, WritesNoFieldButKeepsTheActionEditsOfAnEditedMacro) {
    const store::MakroTable table = SampleTable();
    Begin(table);
    const Rows mainBefore = MainRows();
    // A copy taken before the dialog changes the slot.
    const store::Makro before = Slot(3);  // 4 actions, interval 00:15, trigger command 3
    // The Montag click below would take 09:10, a change Cancel must drop.
    SetNow(9, 10, 0);
    OpenRow(3, [](window::Dialog& d) {
        Type(d, res::IDC_MAKRO_NAME, "verworfen");
        Type(d, res::IDC_SENDER_HAUSCODE, "11111111");
        Type(d, res::IDC_SENDER_ADRESSE, "4444");
        PickComboEntry(d, res::IDC_SENDER_BEFEHL, 18);
        PickComboEntry(d, res::IDC_EINGANG, 5);
        Click(d, res::IDC_MONTAG);
        SelectRows(Actions(d), {1});
        Click(d, res::IDC_AKTION_LOESCHEN);
        // The deletion takes effect in the list while the dialog is open.
        EXPECT_EQ(Actions(d).GetItemCount(), 3);
        LeaveBy(d, GetParam());
        EXPECT_TRUE(d.IsEnded());
    });
    // Every field the dialog edits is back as before, while the action deletion stays.
    EXPECT_EQ(FieldsOf(Slot(3)), FieldsOf(before));
    ASSERT_EQ(Slot(3).actionCount, 3);
    // Action 1 was deleted, so action 1 is the former action 2, and action 2 is the former action
    // 3.
    const std::pair<int, int> kept[] = {{0, 0}, {1, 2}, {2, 3}};  // now, before
    for (const auto& [now, was] : kept) {
        EXPECT_EQ(Slot(3).actions[now].address, before.actions[was].address) << now;
        EXPECT_EQ(Slot(3).actions[now].command, before.actions[was].command) << now;
    }
    EXPECT_EQ(List().table.count, 5);
    EXPECT_EQ(MainRows(), mainBefore);
    EXPECT_EQ(List().GetSelectedCount(), 0);
    // The deletion lives only in memory. Cancel writes nothing to the file.
    ExpectFileUnchanged();
    EXPECT_TRUE(driver.boxes.empty());

    // Opened again, it shows the deletion and none of the dropped fields; the next save
    // writes the deletion.
    OpenRow(3, [](window::Dialog& d) {
        EXPECT_EQ(Utf8(d.GetDlgItemText(res::IDC_MAKRO_NAME)), "Gartenbewässerung");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_SENDER_HAUSCODE), "43214321");
        EXPECT_EQ(Combo(d, res::IDC_SENDER_BEFEHL).GetCurSel(), 3);
        EXPECT_EQ(Combo(d, res::IDC_EINGANG).GetCurSel(), 0);
        EXPECT_EQ(CheckedBoxes(d), (std::vector<int>{Iv}));
        EXPECT_EQ(PickerText(d), "00:15:00");
        const Rows rows = ActionRows(d);
        ASSERT_EQ(rows.size(), 3u);
        // The two rows after the first are the former third and fourth actions.
        EXPECT_EQ(rows[1][1], "1113");
        EXPECT_EQ(rows[2][1], "1114");
        // This OK writes the record with the deletion kept from before.
        Click(d, window::IDOK);
    });
    const store::MakroTable saved = DatTable();
    EXPECT_EQ(saved.macros[3].actionCount, 3);
    EXPECT_EQ(FieldsOf(saved.macros[3]), FieldsOf(before));
}

TEST_P(Cancel, DropsANewMacroWithTheActionsAddedToIt) {
    const store::MakroTable table = NumberedTable(2);
    Begin(table);
    // The whole in-memory table is captured, so the check after cancel covers the free slot too.
    const std::string serialized = store::SerializeTable(List().table);
    OpenNew([this](window::Dialog& d) {
        Type(d, res::IDC_MAKRO_NAME, "verworfen");
        Click(d, res::IDC_INTERVALL);
        AddAction(d, "1234", "eins");
        AddAction(d, "4321", "zwei");
        EXPECT_EQ(ActionRows(d).size(), 2u);
        LeaveBy(d, GetParam());
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(List().table.count, 2);
    EXPECT_EQ(List().GetItemCount(), 2);
    // Unlike an edited macro, a cancelled new macro leaves no trace: its added actions are removed
    // from the slot as well.
    EXPECT_EQ(store::SerializeTable(List().table), serialized);
    ExpectFileUnchanged();

    OpenNew([this](window::Dialog& d) {
        // Nothing of the cancelled attempt shows when a new macro is opened again.
        EXPECT_EQ(Actions(d).GetItemCount(), 0);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_MAKRO_NAME), "");
        EXPECT_TRUE(CheckedBoxes(d).empty());
        AddAction(d, "2222", "drei");
        Click(d, window::IDOK);
    });
    const store::MakroTable saved = DatTable();
    ASSERT_EQ(saved.count, 3);
    EXPECT_EQ(Comments(saved.macros[2]), (std::vector<std::string>{"drei"}));
    EXPECT_EQ(saved.macros[2].name, "");
    // The Intervall click of the cancelled attempt is not stored.
    EXPECT_EQ(saved.macros[2].flags, 0);
    EXPECT_EQ(Comments(Slot(2)), (std::vector<std::string>{"drei"}));
}

// Each Cancel test runs once per way out, named by LeaveName.
INSTANTIATE_TEST_SUITE_P(Ways, Cancel,
                         ::testing::Values(Leave::Verwerfen, Leave::Escape, Leave::CloseBox),
                         LeaveName);

TEST_F(MacroDialog, ANewMacroAfterLoeschenStartsWithoutActions) {
    const store::MakroTable table = SampleTable();  // the last macro has one action
    Begin(table);
    // Deleting the last macro frees slot 4, which still holds that macro's one action.
    SelectRows(List(), {4});
    Command(res::ID_MAKRO_LOESCHEN);
    OpenNew([](window::Dialog& d) {
        EXPECT_EQ(Actions(d).GetItemCount(), 0);
        Click(d, window::IDOK);
    });
    // The new macro in slot 4 is stored without the deleted macro's action.
    EXPECT_EQ(DatTable().macros[4].actionCount, 0);
}

// ---------------------------------------------------------------------------------------------
// The action list

class ActionList : public MacroDialog {
protected:
    // Opens macro 0 (A, B, C), or a new macro to which A, B, C are added first.
    void OpenAbc(bool newMacro, UiDriver::Script script) {
        // AbcTable has two macros, so a new macro lands in slot 2.
        Begin(AbcTable());
        if (!newMacro) {
            OpenRow(0, std::move(script));
            return;
        }
        // The script is captured by copy, since the lambda runs later, when the dialog opens.
        OpenNew([this, script](window::Dialog& d) {
            AddAction(d, "1111", "A");
            AddAction(d, "2222", "B");
            AddAction(d, "3333", "C");
            // The script starts with A, B and C in the list, as an opened macro 0 would have them.
            script(d);
        });
    }
    // Reads m_newMacro, which OpenAbc does not set. The test sets it to match its OpenAbc argument
    // before using this.
    int AbcSlot() const { return m_newMacro ? 2 : 0; }

    bool m_newMacro = false;
};

std::vector<std::string> CommentColumn(window::Dialog& d) {
    std::vector<std::string> comments;
    // Column 4 is Kommentar, which tells A, B and C apart.
    for (const auto& row : ActionRows(d)) comments.push_back(row[4]);
    return comments;
}

struct ListCase {
    const char* name;
    bool newMacro;
    // Row index to select before the click. The list button id follows.
    int selected;  // -1: none
    int button;
    std::vector<std::string> after;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListButtons : public ActionList, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListButtons, ChangeTheRecordAndLeaveNoRowSelected) {
    const ListCase& c = GetParam();
    m_newMacro = c.newMacro;
    Rows rowsAfter;
    OpenAbc(c.newMacro, [&](window::Dialog& d) {
        const Rows before = ActionRows(d);
        // An empty set clears any selection, so the click has nothing selected.
        if (c.selected >= 0)
            SelectRows(Actions(d), {c.selected});
        else
            SelectRows(Actions(d), {});
        ASSERT_EQ(Actions(d).GetSelectedCount(), c.selected >= 0 ? 1 : 0);
        Click(d, c.button);
        EXPECT_EQ(CommentColumn(d), c.after);
        // The no-op cases may keep their selection, so the empty selection is demanded only when
        // the order changed.
        const bool changed = c.after != std::vector<std::string>{"A", "B", "C"};
        if (changed) {
            EXPECT_EQ(Actions(d).GetSelectedCount(), 0);
        }
        // Every cell of a row moves with it.
        for (const auto& row : ActionRows(d)) {
            bool found = false;
            for (const auto& old : before) found = found || old == row;
            EXPECT_TRUE(found) << row[4];
        }
        // The record in memory follows the list at once, before OK.
        EXPECT_EQ(Comments(Slot(AbcSlot())), c.after);
        // Kept so the reopened dialog can be compared with what this one showed.
        rowsAfter = ActionRows(d);
        Click(d, window::IDOK);
    });
    const store::Makro saved = DatTable().macros[AbcSlot()];
    EXPECT_EQ(Comments(saved), c.after);
    EXPECT_EQ(saved.actionCount, static_cast<int>(c.after.size()));
    // Opened again, the list shows the record.
    OpenRow(AbcSlot(), [&](window::Dialog& d) {
        EXPECT_EQ(ActionRows(d), rowsAfter);
        PressEscape(d);
    });
}

// The unchanged order, expected when the click does nothing.
const std::vector<std::string> kAbc{"A", "B", "C"};

// Moving the first row up or the last row down changes nothing, and so does any button with no row
// selected.
INSTANTIATE_TEST_SUITE_P(
    Edited, ListButtons,
    ::testing::Values(
        ListCase{"LoeschenB", false, 1, res::IDC_AKTION_LOESCHEN, {"A", "C"}},
        ListCase{"NachObenB", false, 1, res::IDC_AKTION_HOCH, {"B", "A", "C"}},
        ListCase{"NachUntenB", false, 1, res::IDC_AKTION_RUNTER, {"A", "C", "B"}},
        ListCase{"LoeschenA", false, 0, res::IDC_AKTION_LOESCHEN, {"B", "C"}},
        ListCase{"LoeschenC", false, 2, res::IDC_AKTION_LOESCHEN, {"A", "B"}},
        ListCase{"NachObenC", false, 2, res::IDC_AKTION_HOCH, {"A", "C", "B"}},
        ListCase{"NachUntenA", false, 0, res::IDC_AKTION_RUNTER, {"B", "A", "C"}},
        ListCase{"NachObenOnTheFirst", false, 0, res::IDC_AKTION_HOCH, kAbc},
        ListCase{"NachUntenOnTheLast", false, 2, res::IDC_AKTION_RUNTER, kAbc},
        ListCase{"LoeschenWithoutSelection", false, -1, res::IDC_AKTION_LOESCHEN, kAbc},
        ListCase{"NachObenWithoutSelection", false, -1, res::IDC_AKTION_HOCH, kAbc},
        ListCase{"NachUntenWithoutSelection", false, -1, res::IDC_AKTION_RUNTER, kAbc}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// A new macro's record lies beyond the counted ones; its list works all the same.
INSTANTIATE_TEST_SUITE_P(
    New, ListButtons,
    ::testing::Values(ListCase{"LoeschenB", true, 1, res::IDC_AKTION_LOESCHEN, {"A", "C"}},
                      ListCase{"NachObenB", true, 1, res::IDC_AKTION_HOCH, {"B", "A", "C"}},
                      ListCase{"NachUntenB", true, 1, res::IDC_AKTION_RUNTER, {"A", "C", "B"}},
                      ListCase{"NachObenOnTheFirst", true, 0, res::IDC_AKTION_HOCH, kAbc},
                      ListCase{"NachUntenOnTheLast", true, 2, res::IDC_AKTION_RUNTER, kAbc}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(ActionList, AMovedActionMustBeSelectedAgainToMoveOn) {
    OpenAbc(false, [this](window::Dialog& d) {
        SelectRows(Actions(d), {0});
        Click(d, res::IDC_AKTION_RUNTER);
        // The first move clears the selection, so this click finds nothing to move.
        Click(d, res::IDC_AKTION_RUNTER);  // nothing selected: nothing moves
        EXPECT_EQ(CommentColumn(d), (std::vector<std::string>{"B", "A", "C"}));
        // A, now at row 1, must be selected again before it can move.
        SelectRows(Actions(d), {1});
        Click(d, res::IDC_AKTION_RUNTER);
        EXPECT_EQ(CommentColumn(d), (std::vector<std::string>{"B", "C", "A"}));
        // The record already holds the new order while the dialog is open. Escape later writes no
        // file.
        EXPECT_EQ(Comments(Slot(0)), (std::vector<std::string>{"B", "C", "A"}));
        PressEscape(d);
    });
    ExpectFileUnchanged();
}

TEST_F(ActionList, DoubleClickBelowTheRowsOpensNothing) {
    OpenAbc(false, [this](window::Dialog& d) {
        const Rows before = ActionRows(d);
        // -1 stands for the empty area below the rows.
        DoubleClickRow(Actions(d), -1);
        EXPECT_EQ(ActionRows(d), before);
        // Only the macro dialog was opened, so no action dialog appeared.
        EXPECT_EQ(driver.dialogs, (std::vector<int>{res::IDD_MAKROATTRIBUTES}));
        PressEscape(d);
    });
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(ActionList, HinzufuegenOpensTheActionDialogForTheNextIndex) {
    OpenAbc(false, [this](window::Dialog& d) {
        const Rows before = ActionRows(d);
        const window::Dialog* macroDialog = &d;
        driver.Expect(res::IDD_NEWENTRY, [macroDialog](window::Dialog& entry) {
            // The action dialog is owned by the macro dialog that opened it.
            EXPECT_EQ(entry.GetOwner(), macroDialog);
            EXPECT_EQ(entry.GetDlgItemText(res::IDC_AKTION_HAUSCODE),
                      std::to_string(kDefaultHouse));
            EXPECT_EQ(entry.GetDlgItemText(res::IDC_AKTION_ADRESSE), "");
            Type(entry, res::IDC_AKTION_ADRESSE, "4444");
            Click(entry, window::IDCANCEL);
        });
        Click(d, res::IDC_AKTION_NEU);
        // Cancel in the action dialog adds no row and leaves the count at 3.
        EXPECT_EQ(ActionRows(d), before);
        EXPECT_EQ(Slot(0).actionCount, 3);

        driver.Expect(res::IDD_NEWENTRY, [](window::Dialog& entry) {
            Type(entry, res::IDC_AKTION_HAUSCODE, "11112222");
            Type(entry, res::IDC_AKTION_ADRESSE, "4444");
            // Entry 18 reads "Toggeln (Aus <-> alter Zustand)" in the Befehl column.
            PickComboEntry(entry, res::IDC_BEFEHL, 18);
            Type(entry, res::IDC_KOMMENTAR, "D für Tür");
            Click(entry, window::IDOK);
        });
        Click(d, res::IDC_AKTION_NEU);
        Rows expected = before;
        expected.push_back(
            {"11112222", "4444", "Toggeln (Aus <-> alter Zustand)", "", "D für Tür"});
        EXPECT_EQ(ActionRows(d), expected);
        const store::Makro& r = Slot(0);
        ASSERT_EQ(r.actionCount, 4);
        // The record holds the house code in the form EncodeDigits gives for 8 digits, and the
        // comment in code page bytes.
        EXPECT_EQ(r.actions[3].houseCode, store::EncodeDigits(11112222, 8));
        EXPECT_EQ(r.actions[3].address, 0xFF);
        EXPECT_EQ(r.actions[3].command, 18);
        EXPECT_EQ(r.actions[3].comment, "D f\xFCr T\xFCr");
        PressEscape(d);
    });
    // One macro dialog and two action dialogs, in the order they opened.
    EXPECT_EQ(driver.dialogs,
              (std::vector<int>{res::IDD_MAKROATTRIBUTES, res::IDD_NEWENTRY, res::IDD_NEWENTRY}));
}

TEST_F(ActionList, DoubleClickOnARowEditsOnlyThatAction) {
    OpenAbc(false, [this](window::Dialog& d) {
        const Rows before = ActionRows(d);
        const window::Dialog* macroDialog = &d;
        driver.Expect(res::IDD_NEWENTRY, [macroDialog](window::Dialog& entry) {
            EXPECT_EQ(entry.GetOwner(), macroDialog);
            // Action 1 is B.
            EXPECT_EQ(entry.GetDlgItemText(res::IDC_AKTION_HAUSCODE), "44443333");
            EXPECT_EQ(entry.GetDlgItemText(res::IDC_AKTION_ADRESSE), "2222");
            EXPECT_EQ(entry.GetDlgItemText(res::IDC_KOMMENTAR), "B");
            Type(entry, res::IDC_AKTION_ADRESSE, "2223");
            Type(entry, res::IDC_KOMMENTAR, "B neu");
            Click(entry, window::IDOK);
        });
        // Row 1 holds B, so its action dialog opens filled with B's values.
        DoubleClickRow(Actions(d), 1);
        Rows expected = before;
        expected[1][1] = "2223";
        expected[1][4] = "B neu";
        EXPECT_EQ(ActionRows(d), expected);
        EXPECT_EQ(Comments(Slot(0)), (std::vector<std::string>{"A", "B neu", "C"}));
        PressEscape(d);
    });
    // The edit stays in the record though the macro dialog was cancelled.
    const store::MakroTable abc = AbcTable();
    // The action edit stays after the macro dialog was left with Escape. The other actions are
    // unchanged.
    EXPECT_EQ(Slot(0).actions[1].address, store::EncodeDigits(2223, 4));
    EXPECT_EQ(Slot(0).actions[0].comment, abc.macros[0].actions[0].comment);
    EXPECT_EQ(Slot(0).actions[2].timeByte, abc.macros[0].actions[2].timeByte);
    ExpectFileUnchanged();
}

TEST_F(ActionList, AFiftyFirstActionIsRefusedWithAMessage) {
    store::MakroTable table = AbcTable();
    store::Makro& full = table.macros[0];
    full.actionCount = 50;
    for (int i = 0; i < 50; ++i) {
        // The addresses cycle through 1111 to 1114 with i % 4, and the comments are numbered from
        // 1.
        full.actions[i] = SampleAction(12341234, 1111 + static_cast<std::uint32_t>(i % 4), 1, 0xFF,
                                       ("Aktion " + std::to_string(i + 1)).c_str());
    }
    Begin(table);
    OpenRow(0, [this](window::Dialog& d) {
        ASSERT_EQ(Actions(d).GetItemCount(), 50);
        const Rows before = ActionRows(d);
        // With 50 actions the action dialog does not open. A message box owned by the macro dialog
        // appears instead.
        Click(d, res::IDC_AKTION_NEU);
        ASSERT_EQ(driver.boxes.size(), 1u);
        const UiDriver::Box& box = driver.boxes[0];
        EXPECT_EQ(box.text, "Es können höchstens 50 Aktionen angelegt werden.");
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.type, MB_ICONEXCLAMATION | MB_OK);
        EXPECT_EQ(box.owner, &d);
        EXPECT_EQ(driver.dialogs, (std::vector<int>{res::IDD_MAKROATTRIBUTES}));
        EXPECT_EQ(ActionRows(d), before);
        EXPECT_EQ(Slot(0).actionCount, 50);
        // The last one can still be edited.
        driver.Expect(res::IDD_NEWENTRY, [](window::Dialog& entry) {
            EXPECT_EQ(entry.GetDlgItemText(res::IDC_KOMMENTAR), "Aktion 50");
            Click(entry, window::IDCANCEL);
        });
        // Row 49 is the fiftieth action, which can still be opened.
        DoubleClickRow(Actions(d), 49);
        PressEscape(d);
    });
    EXPECT_EQ(Slot(0).actionCount, 50);
    // The refused action did not spill into the next slot.
    EXPECT_EQ(Slot(1).actionCount, 0);
    ExpectFileUnchanged();
}

}  // namespace
}  // namespace korvo::uitest
