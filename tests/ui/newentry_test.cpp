// Dialog 105 "Aktionseigenschaften", opened from the macro dialog of the running program.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devicefixture.h"
#include "platform/window/combobox.h"
#include "platform/window/testing.h"
#include "res/resource.h"
#include "store/codecs.h"
#include "store/makrofile.h"
#include "support/action_time_cases.h"
#include "support/case_name.h"
#include "ui/messages.h"

namespace korvo::uitest {
namespace {

using namespace testsupport::timecases;
using window::MB_ICONHAND;
using window::MB_OK;
using Rows = std::vector<std::vector<std::string>>;

// Caption that every field-rule box and the send-failure box must carry; ExpectRules and
// SendenFailure compare it exactly.
constexpr const char* kTitle = "Tamsel Korvo Pelmarin";
// FieldRefusal tells a house refusal from an address refusal by comparing the parameter's rule
// pointer with this constant, so parameters must pass the constant itself and not an equal copy of
// the text.
constexpr const char* kHouseRule =
    "Der Hauscode darf nur die Ziffern 1,2,3,4 beinhalten und muss 8 Ziffern lang sein!";
// When both fields are wrong, this box follows the house-code box, as
// BothFieldsWrongGiveTwoRulesHouseCodeFirst and SendenWithWrongFields expect.
constexpr const char* kAddressRule =
    "Die Adresse darf nur die Ziffern 1,2,3,4 beinhalten und muss 4 Ziffern lang sein!";
// Stored as the table's house code; a new action opens with it in the house field, and OK on a new
// action stores it unless the field is changed.
constexpr std::int32_t kDefaultHouse = 43214321;

// The actions of the one macro, by row: the stored actions of the time cases (kTimed to
// kRampNoTime), with their command and time byte.
store::MakroTable ActionTable() {
    // Plain decimal digits per row; the loop below encodes them into the stored form.
    struct Row {
        std::uint32_t house;
        std::uint32_t address;
        const char* comment;
    };
    // Rows pair with kStored by index, so their order must follow the action indices of the time
    // cases; for example, OkOnAnEditReplacesItsRowInPlace expects row kRampTimed to open with
    // 12341234, 4321 and "Rampe auf".
    const Row rows[kActions] = {
        {12341234, 1234, "Lampe"},
        {12341234, 4321, "Rampe auf"},
        {11112222, 1111, "Rampe ab"},
        {44444444, 4444, "Küche"},
        {12341234, 2222, ""},
        {12341234, 3333, "Dimmer"},
        {12341234, 1234, "Rampe ohne Zeit"},
    };
    // Only macro 0 is filled; every other macro stays default-constructed, and count below exposes
    // just the one.
    store::MakroTable table;
    table.houseCode = kDefaultHouse;
    store::Makro& m = table.macros[0];
    m.name = "Flur";
    m.command = store::kNoTriggerCommand;
    m.actionCount = kActions;
    for (int i = 0; i < kActions; ++i) {
        // The second argument is the digit count: 8 for a house code, 4 for an address. The
        // encoded address is narrowed to one byte because the record's address field is a uint8_t.
        m.actions[i].houseCode = store::EncodeDigits(rows[i].house, 8);
        m.actions[i].address = static_cast<std::uint8_t>(store::EncodeDigits(rows[i].address, 4));
        m.actions[i].command = kStored[i].command;
        m.actions[i].timeByte = kStored[i].timeByte;
        // Ansi turns the UTF-8 literal into the comment's stored form, so "Küche" is held in the
        // record as the file stores it, not as UTF-8.
        m.actions[i].comment = Ansi(rows[i].comment);
    }
    // With count 1, the macro list has a single row, and that row is the one OpenAction
    // double-clicks.
    table.count = 1;
    return table;
}

// Reads all five columns of every row as UTF-8: house code, address, command, time and comment.
// Whole lists can then be compared before and after a dialog, which shows that a row was replaced
// in place, appended or left alone.
Rows RowTexts(const window::ListCtrl& list) {
    Rows rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 5; ++c) cells.push_back(Utf8(list.GetItemText(r, c)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

// A missing control, or one that is no combo box, records a failure here, so the message names the
// control id rather than the test that used it.
window::ComboBox& Combo(window::Dialog& d, int id) {
    auto* box = d.GetDlgItem<window::ComboBox>(id);
    EXPECT_NE(box, nullptr) << "control " << id << " is no combo box";
    return *box;
}

// Entries are read in list order, so comparisons also check the order of the entries, not just
// that they exist.
std::vector<std::string> Entries(const window::ComboBox& box) {
    std::vector<std::string> entries;
    for (int i = 0; i < box.GetCount(); ++i) entries.push_back(Utf8(box.GetLBText(i)));
    return entries;
}

// The selected entry, or " " for a box that shows nothing.
std::string ShownText(const window::ComboBox& box) {
    // A selected entry wins. Only without a selection does the edit text decide what the box
    // shows.
    const int sel = box.GetCurSel();
    if (sel >= 0) return Utf8(box.GetLBText(sel));
    // Empty or all-blank text reads as " ", the same value the cases use for an unused box. Any
    // other text is wrapped, so text shown without a selection can never match a real entry: "8 s"
    // with no selection gives "<unselected 8 s>".
    const std::string text = box.GetWindowText();
    return text.find_first_not_of(' ') == std::string::npos ? " " : "<unselected " + text + ">";
}

// The Shown conventions are as follows. basis " " means the action has no time, so the basis box
// and the time text must be disabled. factor "" means enabled but nothing picked. factor " " means
// disabled and unselected. Any other factor must be the selected entry.
void ExpectShown(window::Dialog& d, const Shown& s) {
    window::ComboBox& factor = Combo(d, res::IDC_FAKTOR);
    window::ComboBox& basis = Combo(d, res::IDC_BASIS);
    const bool timed = std::string_view(s.basis) != " ";
    // The factor box's whole list depends on s.aus and s.last through FactorList, so picking a
    // command that changes either of them changes the entries, not only the selection.
    EXPECT_EQ(Entries(factor), FactorList(s.aus, s.last));
    const bool unpicked = std::string_view(s.factor).empty();
    EXPECT_EQ(ShownText(factor), unpicked ? " " : s.factor);
    // The factor box has no selection exactly when the case expects nothing picked or a disabled
    // box; a disabled box that still holds a selection fails here.
    EXPECT_EQ(factor.GetCurSel() < 0, unpicked || std::string_view(s.factor) == " ");
    EXPECT_EQ(factor.IsWindowEnabled(), std::string_view(s.factor) != " ");
    EXPECT_EQ(ShownText(basis), s.basis);
    EXPECT_EQ(basis.IsWindowEnabled(), timed);
    EXPECT_EQ(d.GetDlgItemText(res::IDC_ZEITTEXT), s.zeit);
    EXPECT_EQ(d.GetDlgItem(res::IDC_ZEITTEXT)->IsWindowEnabled(), timed);
}

// Maps a Step's box to the dialog control it acts on. The final return 0 is reached only for a
// value outside the three enumerators.
int Control(Step::Box box) {
    switch (box) {
        case Step::kCommand: return res::IDC_BEFEHL;
        case Step::kFactor: return res::IDC_FAKTOR;
        case Step::kBasis: return res::IDC_BASIS;
    }
    return 0;
}

void Pick(window::Dialog& d, const std::vector<Step>& steps) {
    // Steps run in the order given, and each pick sees the boxes as the earlier picks left them; a
    // command pick can change what the factor box offers.
    for (const Step& s : steps) PickComboEntry(d, Control(s.box), s.entry);
}

// Gives the Qt widget behind a dialog control, so that QTest can send real key events such as
// Ctrl+Enter to it.
QWidget* Native(window::Dialog& d, int id) { return window::NativeWidget(*d.GetDlgItem(id)); }

// Shared fixture. Begin must run before OpenAction, because OpenAction compares Makro.dat with the
// snapshot Begin takes. Record and Serialized read the in-memory table, which shows what OK stored
// even though the action dialog itself never writes the file.
class ActionDialog : public DeviceTest {
protected:
    using After = std::function<void(window::ListCtrl& rows)>;

    void Begin() {
        // Start receives the baseline table. The bytes and write time of Makro.dat are captured
        // only after Start, so they describe the file the dialogs start from.
        Start(&m_table);
        m_dat = DatBytes();
        m_written = std::filesystem::last_write_time(DatPath());
    }

    // Opens the macro of row 0, then in its dialog the action dialog: row `action` by a
    // double-click, or "Hinzufügen" for -1. `after` runs in the macro dialog once the action
    // dialog has closed; the macro dialog is then left by its close box, which writes nothing.
    void OpenAction(int action, UiDriver::Script script, After after = {}) {
        // This handler must be registered before the double-click at the end of OpenAction opens
        // the macro dialog. The handler runs while that dialog is open and returns before the
        // macro dialog is left.
        driver.Expect(res::IDD_MAKROATTRIBUTES, [this, action, script, after](window::Dialog& m) {
            auto* rows = m.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
            ASSERT_NE(rows, nullptr);
            // The snapshot of the rows is taken before the action dialog opens, so after-callbacks
            // can compare the list against it.
            m_rowsBefore = RowTexts(*rows);
            // These two pointers are valid only while the action dialog runs; scripts such as
            // Senden's read the list through m_actionRows. Both are reset afterwards so that no
            // later code follows them.
            m_actionRows = rows;
            m_macroDialog = &m;
            // The action dialog's script is registered before the click that opens it. Click or
            // DoubleClickRow returns only after the script has ended the dialog.
            driver.Expect(res::IDD_NEWENTRY, script);
            if (action < 0)
                Click(m, res::IDC_AKTION_NEU);
            else
                DoubleClickRow(*rows, action);
            m_actionRows = nullptr;
            m_macroDialog = nullptr;
            // Both the bytes and the write time must be unchanged, so even a rewrite of the same
            // bytes counts as a write.
            EXPECT_EQ(DatBytes(), m_dat) << "the action dialog wrote Makro.dat";
            EXPECT_EQ(std::filesystem::last_write_time(DatPath()), m_written);
            // The callback sees the macro dialog's list as the action dialog left it, before the
            // close box ends the macro dialog.
            if (after) after(*rows);
            PressCloseBox(m);
        });
        DoubleClickRow(List(), 0);
        // Exactly these two dialogs, in this order, must have opened; any other dialog during the
        // test fails here. Message boxes are counted separately in driver.boxes.
        EXPECT_EQ(driver.dialogs, (std::vector<int>{res::IDD_MAKROATTRIBUTES, res::IDD_NEWENTRY}));
    }

    // Macro 0 of the live table. Tests read it after OpenAction to see what OK stored, and
    // KeptComment writes it before OpenAction to seed a comment.
    store::Makro& Record() { return List().table.macros[0]; }
    // Compared with SerializeTable(m_table), this proves that the whole table, not just one
    // action, is unchanged.
    std::string Serialized() { return store::SerializeTable(List().table); }

    // Checks that each box since `from` is a field rule, in order, owned by `d`.
    void ExpectRules(std::size_t from, const std::vector<const char*>& rules,
                     const window::Dialog& d) {
        // Asserting the count first keeps the loop inside driver.boxes. Boxes shown before `from`
        // are skipped, which lets a test check a second refusal with from = 1.
        ASSERT_EQ(driver.boxes.size() - from, rules.size());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const UiDriver::Box& box = driver.boxes[from + i];
            EXPECT_EQ(box.text, rules[i]);
            EXPECT_EQ(box.caption, kTitle);
            EXPECT_EQ(box.type, MB_OK);
            EXPECT_EQ(box.owner, &d);
        }
    }

    // Baseline table: Begin hands it to Start, and tests compare the serialized live table with it
    // to prove nothing changed.
    const store::MakroTable m_table = ActionTable();
    // Makro.dat contents and write time taken by Begin, checked by OpenAction once the action
    // dialog has closed.
    std::string m_dat;
    std::filesystem::file_time_type m_written;
    Rows m_rowsBefore;  // the macro dialog's rows before the action dialog
    window::ListCtrl* m_actionRows =
        nullptr;  // the macro dialog's list while the action dialog runs
    const window::Dialog* m_macroDialog = nullptr;  // likewise
};

TEST_F(ActionDialog, NewActionOpensWithTheDefaultHouseCodeAndNoTime) {
    // A new action opens with the table's house code, focus in the house field, an empty address
    // and comment, and "Aus" as its command.
    Begin();
    OpenAction(-1, [this](window::Dialog& d) {
        EXPECT_EQ(d.GetOwner(), m_macroDialog);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_HAUSCODE), std::to_string(kDefaultHouse));
        EXPECT_TRUE(d.GetDlgItem(res::IDC_AKTION_HAUSCODE)->HasFocus());
        EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_ADRESSE), "");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_KOMMENTAR), "");
        window::ComboBox& command = Combo(d, res::IDC_BEFEHL);
        // Asserted because entry 29 is read next and must exist.
        ASSERT_EQ(command.GetCount(), 30);
        EXPECT_EQ(Utf8(command.GetLBText(29)), "Ein (alte Stufe)->alter Zustand");
        EXPECT_EQ(ShownText(command), "Aus");
        EXPECT_EQ(Entries(Combo(d, res::IDC_BASIS)),
                  (std::vector<std::string>{"0.25 s", "0.5 s", "1 s", "2 s", "4 s", "8 s", "16 s",
                                            "32 s", "64 s", "128 s", "256 s", "512 s", "1024 s"}));
        ExpectShown(d, {true, "endlos", "aus", " ", " "});
        // Commands 1 and 16 both make the factor show "sofort". Command 17 shows "endlos" again,
        // the same as the initial "Aus".
        for (const int brightness : {1, 16}) {
            PickComboEntry(d, res::IDC_BEFEHL, brightness);
            ExpectShown(d, {true, "sofort", "aus", " ", " "});
        }
        PickComboEntry(d, res::IDC_BEFEHL, 17);
        ExpectShown(d, {true, "endlos", "aus", " ", " "});
        // Escape discards the new action, so the count checked after the dialog stays at kActions.
        PressEscape(d);
    });
    EXPECT_EQ(Record().actionCount, kActions);
    EXPECT_TRUE(driver.boxes.empty());
}

// Runs each TimeCase against the real dialog. The case supplies the picks, what the boxes must
// show, the time column and the stored time byte.
class TimeControls : public ActionDialog, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeControls, ShowTheTimeThatOkStores) {
    const TimeCase& c = GetParam();
    Begin();
    // A new action is appended at index kActions, behind the existing ones; an edited action keeps
    // its index.
    const int slot = c.action < 0 ? kActions : c.action;
    OpenAction(
        c.action,
        [&c](window::Dialog& d) {
            Pick(d, c.steps);
            ExpectShown(d, c.shown);
            // A new action opens with an empty address, which OK refuses, so one is typed; edited
            // actions already have one.
            if (c.action < 0) Type(d, res::IDC_AKTION_ADRESSE, "1234");
            Click(d, window::IDOK);
            EXPECT_TRUE(d.IsEnded());
        },
        [&](window::ListCtrl& rows) {
            // OK on a new action adds one row to the macro dialog's list, while OK on an edit
            // keeps the count.
            ASSERT_EQ(rows.GetItemCount(), c.action < 0 ? kActions + 1 : kActions);
            EXPECT_EQ(rows.GetItemText(slot, 3), c.column);
        });
    // Checked after the macro dialog has closed: the byte OK stored must be the case's expected
    // byte.
    EXPECT_EQ(Record().actions[slot].timeByte, c.stored);
    EXPECT_TRUE(driver.boxes.empty());
}

// Every case whose action the macro here holds, so that the dialog is seen to pass each pick
// on and to show and store what the store's time controls give.
std::vector<TimeCase> DialogCases() {
    // The three case tables are concatenated into one suite, so the names CaseName makes must be
    // unique across all of them, as gtest requires.
    std::vector<TimeCase> all;
    for (const auto* table : {&kByCommandCases, &kFactorAndBasisCases, &kStoredActionCases})
        all.insert(all.end(), table->begin(), table->end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(Wiring, TimeControls, ::testing::ValuesIn(DialogCases()), CaseName{});

TEST_F(ActionDialog, EmptyAddressIsRefusedAloneAndTheFocusGoesThere) {
    // On a new action, OK with an empty address refuses only the address, because the default
    // house code is valid.
    Begin();
    OpenAction(-1, [this](window::Dialog& d) {
        Click(d, window::IDOK);
        EXPECT_FALSE(d.IsEnded());
        ExpectRules(0, {kAddressRule}, d);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_HAUSCODE), std::to_string(kDefaultHouse));
        // A refused field is blanked to a single space, not emptied; the second OK below sees that
        // blank.
        EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_ADRESSE), " ");
        EXPECT_TRUE(d.GetDlgItem(res::IDC_AKTION_ADRESSE)->HasFocus());
        // The blank reads as 0 and is refused again.
        Click(d, window::IDOK);
        EXPECT_FALSE(d.IsEnded());
        ExpectRules(1, {kAddressRule}, d);
        // While the dialog stays open after a refusal, nothing has been appended to the record.
        EXPECT_EQ(Record().actionCount, kActions);
        Type(d, res::IDC_AKTION_ADRESSE, "4321");
        Click(d, window::IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    // Exactly the two refusal boxes appear; the OK with valid fields adds no box.
    EXPECT_EQ(driver.boxes.size(), 2u);
    // Only the third OK appends the action, with the typed address and the default house code.
    ASSERT_EQ(Record().actionCount, kActions + 1);
    EXPECT_EQ(Record().actions[kActions].address, 0xE4);
    EXPECT_EQ(Record().actions[kActions].houseCode, 0xE4E4);
}

TEST_F(ActionDialog, BothFieldsWrongGiveTwoRulesHouseCodeFirst) {
    // Both fields are checked on one OK. The house box comes first, both fields are blanked, and
    // focus ends in the address field, the later of the two.
    Begin();
    OpenAction(
        kTimed,
        [this](window::Dialog& d) {
            Type(d, res::IDC_AKTION_HAUSCODE, "12345678");
            Type(d, res::IDC_AKTION_ADRESSE, "");
            Click(d, window::IDOK);
            EXPECT_FALSE(d.IsEnded());
            ExpectRules(0, {kHouseRule, kAddressRule}, d);
            EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_HAUSCODE), " ");
            EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_ADRESSE), " ");
            EXPECT_TRUE(d.GetDlgItem(res::IDC_AKTION_ADRESSE)->HasFocus());
            PressEscape(d);
        },
        [this](window::ListCtrl& rows) { EXPECT_EQ(RowTexts(rows), m_rowsBefore); });
    // The whole table equals the baseline, so refused input never reached the record.
    EXPECT_EQ(Serialized(), store::SerializeTable(m_table));
}

struct Refusal {
    const char* house;
    const char* address;
    const char* rule;
};

// gtest prints a parameter through PrintTo in failure messages; here that is the two typed field
// texts.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << '"' << r.house << "\" / \"" << r.address << '"';
}

class FieldRefusal : public ActionDialog, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FieldRefusal, ShowsTheRuleAndBlanksOnlyThatField) {
    const Refusal& r = GetParam();
    // Pointer comparison: this works only because every parameter uses the rule constants
    // themselves.
    const bool house = r.rule == kHouseRule;
    Begin();
    OpenAction(-1, [this, &r, house](window::Dialog& d) {
        Type(d, res::IDC_AKTION_HAUSCODE, r.house);
        Type(d, res::IDC_AKTION_ADRESSE, r.address);
        Click(d, window::IDOK);
        EXPECT_FALSE(d.IsEnded());
        ExpectRules(0, {r.rule}, d);
        const int refused = house ? res::IDC_AKTION_HAUSCODE : res::IDC_AKTION_ADRESSE;
        // The other field must keep exactly what was typed, proving that only the refused field is
        // blanked.
        const int kept = house ? res::IDC_AKTION_ADRESSE : res::IDC_AKTION_HAUSCODE;
        EXPECT_EQ(d.GetDlgItemText(refused), " ");
        EXPECT_EQ(d.GetDlgItemText(kept), house ? r.address : r.house);
        EXPECT_TRUE(d.GetDlgItem(refused)->HasFocus());
        // Escape leaves a new action unstored, so the record keeps kActions actions.
        PressEscape(d);
    });
    EXPECT_EQ(Record().actionCount, kActions);
}

// House cases: a digit outside 1 to 4, 7 digits, 9 digits, "0" and empty. Address cases: "0", a
// digit outside 1 to 4, 3 digits and 5 digits. Each case must produce exactly one refusal.
INSTANTIATE_TEST_SUITE_P(Values, FieldRefusal,
                         ::testing::Values(Refusal{"12341235", "1234", kHouseRule},
                                           Refusal{"1234123", "1234", kHouseRule},
                                           Refusal{"123412341", "1234", kHouseRule},
                                           Refusal{"0", "1234", kHouseRule},
                                           Refusal{"", "1234", kHouseRule},
                                           Refusal{"12341234", "0", kAddressRule},
                                           Refusal{"12341234", "5", kAddressRule},
                                           Refusal{"12341234", "123", kAddressRule},
                                           Refusal{"12341234", "12345", kAddressRule}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // Test names are built from both typed texts, which keeps the nine
                             // cases distinctly named.
                             return "House" + testsupport::TextCaseName(info.param.house) +
                                    "_Address" + testsupport::TextCaseName(info.param.address);
                         });

TEST_F(ActionDialog, OkOnAnEditReplacesItsRowInPlace) {
    // The edit changes every field of row kRampTimed. After OK, only that row and that action may
    // differ from the baseline.
    Begin();
    OpenAction(
        kRampTimed,
        [](window::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_HAUSCODE), "12341234");
            EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_ADRESSE), "4321");
            EXPECT_EQ(ShownText(Combo(d, res::IDC_BEFEHL)), "Rampenzeit (up) programmieren");
            EXPECT_EQ(d.GetDlgItemText(res::IDC_KOMMENTAR), "Rampe auf");
            Type(d, res::IDC_AKTION_HAUSCODE, "11112222");
            Type(d, res::IDC_AKTION_ADRESSE, "2341");
            PickComboEntry(d, res::IDC_BEFEHL, 23);
            Type(d, res::IDC_KOMMENTAR, "Tür");
            Click(d, window::IDOK);
            EXPECT_TRUE(d.IsEnded());
        },
        [this](window::ListCtrl& rows) {
            // Starting from the old rows and replacing one entry proves that the row keeps its
            // position and that no other row changed.
            Rows expected = m_rowsBefore;
            expected[kRampTimed] = {"11112222", "2341", "Aus für -> alter Zustand", "2.50 s",
                                    "Tür"};
            EXPECT_EQ(RowTexts(rows), expected);
        });
    EXPECT_EQ(Record().actionCount, kActions);
    const store::MakroAction& a = Record().actions[kRampTimed];
    EXPECT_EQ(a.houseCode, 0x0055);
    EXPECT_EQ(a.address, 0x6C);
    EXPECT_EQ(a.command, 23);
    EXPECT_EQ(a.timeByte, 0x15);
    // "Tür" is typed in UTF-8 and stored in code page 1252, where ü is the single byte 0xFC.
    EXPECT_EQ(a.comment, "T\xFCr");
    // The other actions are as they were.
    store::MakroTable expected = m_table;
    expected.macros[0].actions[kRampTimed] = a;
    EXPECT_EQ(Serialized(), store::SerializeTable(expected));
}

TEST_F(ActionDialog, OkOnANewActionAppendsTheLastRow) {
    // A new action gets the default house code, the typed address, command 3 and comment; OK
    // appends it behind the existing actions.
    Begin();
    OpenAction(
        -1,
        [](window::Dialog& d) {
            Type(d, res::IDC_AKTION_ADRESSE, "1234");
            PickComboEntry(d, res::IDC_BEFEHL, 3);
            Type(d, res::IDC_KOMMENTAR, "Flurlicht");
            Click(d, window::IDOK);
            EXPECT_TRUE(d.IsEnded());
        },
        [this](window::ListCtrl& rows) {
            Rows expected = m_rowsBefore;
            expected.push_back(
                {"43214321", "1234", "Ein (auf Helligkeitsstufe 3)", "", "Flurlicht"});
            EXPECT_EQ(RowTexts(rows), expected);
        });
    // The assertion guards the index kActions read next.
    ASSERT_EQ(Record().actionCount, kActions + 1);
    const store::MakroAction& a = Record().actions[kActions];
    EXPECT_EQ(a.houseCode, 0xE4E4);
    EXPECT_EQ(a.address, 0x1B);
    EXPECT_EQ(a.command, 3);
    EXPECT_EQ(a.timeByte, 0xFF);
    EXPECT_EQ(a.comment, "Flurlicht");
}

TEST_F(ActionDialog, EnterInTheCommentConfirmsCtrlEnterBreaksTheLine) {
    // Ctrl+Enter in the comment field inserts a line break and leaves the dialog open, while plain
    // Enter with focus in that field confirms the dialog.
    Begin();
    OpenAction(-1, [](window::Dialog& d) {
        Type(d, res::IDC_AKTION_ADRESSE, "1234");
        Type(d, res::IDC_KOMMENTAR, "Zeile 1");
        QWidget* comment = Native(d, res::IDC_KOMMENTAR);
        QTest::keyClick(comment, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(comment, "Zeile 2");
        EXPECT_FALSE(d.IsEnded());
        // The field reports the break as "\r\n", and that pair reaches the record unchanged.
        EXPECT_EQ(d.GetDlgItemText(res::IDC_KOMMENTAR), "Zeile 1\r\nZeile 2");
        // Enter must be pressed with focus in the comment; otherwise the test would not show that
        // Enter there confirms.
        ASSERT_TRUE(d.GetDlgItem(res::IDC_KOMMENTAR)->HasFocus());
        PressEnter(d);
        EXPECT_TRUE(d.IsEnded());
    });
    ASSERT_EQ(Record().actionCount, kActions + 1);
    EXPECT_EQ(Record().actions[kActions].comment, "Zeile 1\r\nZeile 2");
}

struct CommentCase {
    const char* name;
    // Text handed to the field, in UTF-8.
    std::string typed;    // UTF-8
    std::string stored;   // code page 1252
    bool pasted = false;  // with Ctrl+V into the emptied field
};

// Only the case name is printed, since typed texts of up to 300 characters would flood failure
// messages.
void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

class CommentField : public ActionDialog, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(CommentField, KeepsWhatTheFileCanStore) {
    const CommentCase& c = GetParam();
    Begin();
    OpenAction(
        kTimed,
        [&c](window::Dialog& d) {
            // A pasted case first empties the field, so the 255-byte limit applies to the pasted
            // text alone.
            if (c.pasted) {
                Type(d, res::IDC_KOMMENTAR, "");
                PasteHere(window::NativeWidget(*d.GetDlgItem(res::IDC_KOMMENTAR)), c.typed);
            } else {
                Type(d, res::IDC_KOMMENTAR, c.typed);
            }
            // The field must already hold only what the file can store, before OK, rather than
            // cutting the text when it is saved.
            EXPECT_EQ(d.GetDlgItemText(res::IDC_KOMMENTAR), c.stored);
            Click(d, window::IDOK);
        },
        [&c](window::ListCtrl& rows) { EXPECT_EQ(rows.GetItemText(kTimed, 4), c.stored); });
    EXPECT_EQ(Record().actions[kTimed].comment.str(), c.stored);
}

// Cases: umlauts map to single 1252 bytes; characters outside the code page are dropped; € maps to
// 0x80; 300 characters are cut to 255; the limit counts stored bytes, so 254 x plus "äö" keeps
// only ä (255 bytes); and dropped pasted emoji leave room for "yz" (250 + 2 = 252). The literals
// are split after \xFC and \xF6\xDF because a hex escape would otherwise swallow the following c
// or e.
INSTANTIATE_TEST_SUITE_P(
    Typed, CommentField,
    ::testing::Values(CommentCase{"Umlauts", "Küche Größe",
                                  "K\xFC"
                                  "che Gr\xF6\xDF"
                                  "e"},
                      CommentCase{"OutsideCodePage", "a☺b", "ab"},
                      CommentCase{"EuroSign", "5 € ☺", "5 \x80 "},
                      CommentCase{"AtMost255", std::string(300, 'x'), std::string(255, 'x')},
                      CommentCase{"UmlautsCountOnce", std::string(254, 'x') + "äö",
                                  std::string(254, 'x') + "\xE4"},
                      CommentCase{"PastedEmojiLeaveRoom",
                                  std::string(250, 'x') + "\U0001F600\U0001F600\U0001F600yz",
                                  std::string(250, 'x') + "yz", true}),
    [](const ::testing::TestParamInfo<CommentCase>& info) { return info.param.name; });

// 127 pairs of "a\n" make 254 bytes; with the "b" the cases add, that gives 255, the comment
// limit.
std::string LinesOfA() {
    std::string text;
    for (int i = 0; i < 127; ++i) text += "a\n";
    return text;
}

struct KeptCommentCase {
    const char* name;
    std::string stored;    // code page 1252
    // Typed after the stored comment, because the caret is moved to the end first.
    std::string typed;     // UTF-8, behind the comment; '\n' is Ctrl+Enter, '\b' Backspace
    std::string shown;     // UTF-8, the field's lines
    // Bytes OK must store, compared both in the list's comment column and in the record.
    std::string expected;  // code page 1252, what "OK" stores
};

void PrintTo(const KeptCommentCase& c, std::ostream* os) { *os << c.name; }

class KeptComment : public ActionDialog, public ::testing::WithParamInterface<KeptCommentCase> {};

// A comment gives back its bytes until the person changes them, and what the person keeps of
// them stays as it was; every line end shows as a break.
TEST_P(KeptComment, ReachesTheRecordByteForByte) {
    const KeptCommentCase& c = GetParam();
    Begin();
    // Set after Begin, so the file snapshot still holds the baseline while the dialog opens with
    // this stored comment.
    Record().actions[kTimed].comment = c.stored;
    OpenAction(
        kTimed,
        [&c](window::Dialog& d) {
            auto* field = qobject_cast<QPlainTextEdit*>(Native(d, res::IDC_KOMMENTAR));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            // Ctrl+End puts the caret behind the whole comment, so the typed text is appended.
            QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
            // Walking UCS-4 code points keeps each character whole. '\n' and '\b' become key
            // presses; everything else is typed one character at a time.
            for (const char32_t ch : QString::fromStdString(c.typed).toUcs4())
                if (ch == U'\n')
                    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
                else if (ch == U'\b')
                    QTest::keyClick(field, Qt::Key_Backspace);
                else
                    TypeHere(field, QString::fromUcs4(&ch, 1).toStdString());
            // The field's plain text shows every kind of stored line end as "\n".
            EXPECT_EQ(field->toPlainText().toStdString(), c.shown);
            Click(d, window::IDOK);
        },
        [&c](window::ListCtrl& rows) { EXPECT_EQ(rows.GetItemText(kTimed, 4), c.expected); });
    EXPECT_EQ(Record().actions[kTimed].comment.str(), c.expected);
}

// Cases: bare LF, bare CR, LF then CR, and CRLF show as one break per line end but return their
// exact bytes. A full 255-byte comment takes no more input. Backspace frees one byte, so of "xy"
// only x fits. Untouched bare breaks stay bare, while a typed Ctrl+Enter is stored as "\r\n". Byte
// 0xA0 is kept whether it was stored or typed as U+00A0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptComment,
    ::testing::Values(
        KeptCommentCase{"BareLf", "Zeile 1\nZeile 2", "", "Zeile 1\nZeile 2", "Zeile 1\nZeile 2"},
        KeptCommentCase{"BareCr", "Zeile 1\rZeile 2", "", "Zeile 1\nZeile 2", "Zeile 1\rZeile 2"},
        KeptCommentCase{"LfCr", "a\n\rb", "", "a\n\nb", "a\n\rb"},
        KeptCommentCase{"CrLf", "a\r\nb", "", "a\nb", "a\r\nb"},
        KeptCommentCase{"Full255", LinesOfA() + "b", "", LinesOfA() + "b", LinesOfA() + "b"},
        KeptCommentCase{"Full255TakesNoMore", LinesOfA() + "b", "c\n", LinesOfA() + "b",
                        LinesOfA() + "b"},
        KeptCommentCase{"Full255OneDeletedOneTyped", LinesOfA() + "b", "\bxy", LinesOfA() + "x",
                        LinesOfA() + "x"},
        KeptCommentCase{"TypedBesideBareBreaks", "a\nb\rc", "d\ne", "a\nb\ncd\ne", "a\nb\rcd\r\ne"},
        KeptCommentCase{"NonBreakingSpace", "Flur\xA0oben", "", "Flur oben", "Flur\xA0oben"},
        KeptCommentCase{"NonBreakingSpaceTyped", "", "Flur\u00A0oben", "Flur oben",
                        "Flur\xA0oben"}),
    [](const ::testing::TestParamInfo<KeptCommentCase>& info) { return info.param.name; });

// The three ways of leaving the dialog without OK.
enum class Leave { Abbrechen, Escape, CloseBox };

struct CancelCase {
    Leave leave;
    int action;
};

// Prints the enum as its underlying integer.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << "leave " << static_cast<int>(c.leave) << " action " << c.action;
}

class CancelledEdit : public ActionDialog, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledEdit, ChangesNothing) {
    // Every field and all three time boxes are changed before the dialog is left; none of these
    // changes may reach the list, the record or the file.
    const CancelCase& c = GetParam();
    Begin();
    OpenAction(
        c.action,
        [&c](window::Dialog& d) {
            Type(d, res::IDC_AKTION_HAUSCODE, "11111111");
            Type(d, res::IDC_AKTION_ADRESSE, "2222");
            Pick(d, {Cmd(9), Factor(4), Basis(6)});
            Type(d, res::IDC_KOMMENTAR, "verworfen");
            switch (c.leave) {
                case Leave::Abbrechen: Click(d, window::IDCANCEL); break;
                case Leave::Escape: PressEscape(d); break;
                case Leave::CloseBox: PressCloseBox(d); break;
            }
            EXPECT_TRUE(d.IsEnded());
        },
        [this](window::ListCtrl& rows) { EXPECT_EQ(RowTexts(rows), m_rowsBefore); });
    EXPECT_EQ(Serialized(), store::SerializeTable(m_table));
    // The slot behind the existing actions must not have received the typed comment, so a
    // cancelled new action was not written into the action array.
    EXPECT_EQ(Record().actions[kActions].comment, "");
    EXPECT_TRUE(driver.boxes.empty());
}

std::string CancelCaseName(const ::testing::TestParamInfo<CancelCase>& info) {
    // Indexed by the enum value, so this array must follow the declaration order of Leave.
    static constexpr const char* kWays[] = {"Abbrechen", "Escape", "CloseBox"};
    return std::string(kWays[static_cast<int>(info.param.leave)]) +
           (info.param.action < 0 ? "_NewAction" : "_EditedAction");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelledEdit,
    ::testing::Values(CancelCase{Leave::Abbrechen, kTimed}, CancelCase{Leave::Escape, kTimed},
                      CancelCase{Leave::CloseBox, kTimed}, CancelCase{Leave::Abbrechen, -1},
                      CancelCase{Leave::Escape, -1}, CancelCase{Leave::CloseBox, -1}),
    CancelCaseName);

TEST_F(ActionDialog, SendenWithoutControllerShowsOnlyZugriffsfehler) {
    // NoController is called before Begin, so the program starts without a bridge.
    NoController();
    Begin();
    OpenAction(-1, [this](window::Dialog& d) {
        // Wrong fields, then right ones: the bridge is looked for first either way.
        const std::pair<const char*, const char*> rounds[] = {{"", "5"}, {"12341234", "1234"}};
        for (const auto& [house, address] : rounds) {
            Type(d, res::IDC_AKTION_HAUSCODE, house);
            Type(d, res::IDC_AKTION_ADRESSE, address);
            const std::size_t before = driver.boxes.size();
            Click(d, res::IDC_SENDEN);
            EXPECT_FALSE(d.IsEnded());
            // Each click adds exactly one Zugriffsfehler box and no field-rule boxes, even when
            // the fields are wrong.
            ASSERT_EQ(driver.boxes.size(), before + 1);
            const UiDriver::Box& box = driver.boxes.back();
            EXPECT_EQ(box.caption, "Zugriffsfehler");
            EXPECT_EQ(box.text, Utf8(ui::kAccessErrorText));
            EXPECT_EQ(box.type, MB_ICONHAND | MB_OK);
            EXPECT_EQ(box.owner, &d);
            // A send that fails for want of a bridge leaves the typed fields as they were, unlike
            // a field refusal, which blanks them.
            EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_HAUSCODE), house);
            EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_ADRESSE), address);
        }
        PressEscape(d);
    });
    EXPECT_EQ(Serialized(), store::SerializeTable(m_table));
}

struct SendCase {
    const char* name;
    int action;           // -1: a new action
    // A null pointer leaves the field as the dialog opened it, so stored actions are sent with
    // their own codes.
    const char* house;    // typed unless null
    const char* address;  // typed unless null
    std::vector<Step> steps;
    // The full request the controller must receive for one click.
    std::vector<std::uint8_t> payload;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class Senden : public ActionDialog, public ::testing::WithParamInterface<SendCase> {};

TEST_P(Senden, SendsTheShownActionOnceAndChangesNothing) {
    const SendCase& c = GetParam();
    AttachController();
    Begin();
    // The open descriptors on the controller's device path are counted before the dialog, so each
    // click can be checked to close the port it opened.
    const std::string line = controller->DevicePath();
    const int idle = OpenDescriptors(line);
    OpenAction(c.action, [this, &c, &line, idle](window::Dialog& d) {
        if (c.house) Type(d, res::IDC_AKTION_HAUSCODE, c.house);
        if (c.address) Type(d, res::IDC_AKTION_ADRESSE, c.address);
        Pick(d, c.steps);
        // Snapshots taken after the field edits and picks but before sending. Senden must change
        // neither the list nor the record, since only OK stores.
        const Rows rows = RowTexts(*m_actionRows);
        const std::string record = Serialized();
        // The second click finds the port closed by the first and opens it again.
        for (std::size_t click = 1; click <= 2; ++click) {
            Click(d, res::IDC_SENDEN);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_TRUE(driver.boxes.empty());
            EXPECT_EQ(OpenDescriptors(line), idle) << "the port stayed open";
            const auto requests = controller->Requests();
            // Exactly one new request per click, so the first send also had to close the port for
            // the second to go through.
            ASSERT_EQ(requests.size(), click);
            EXPECT_EQ(requests.back(), c.payload);
        }
        EXPECT_EQ(RowTexts(*m_actionRows), rows);
        EXPECT_EQ(Serialized(), record);
        PressEscape(d);
    });
    // Escape after sending leaves the table at the baseline; nothing the dialog sent was stored.
    EXPECT_EQ(Serialized(), store::SerializeTable(m_table));
}

// Each expected payload is compared whole with the request for one click. The new-action cases
// type their fields and picks, and the stored cases send kEndless and kRampTimed as they stand.
INSTANTIATE_TEST_SUITE_P(
    Actions, Senden,
    ::testing::Values(
        SendCase{"TimedLevel",
                 -1,
                 "12341234",
                 "1234",
                 {Cmd(5), Factor(3), Basis(2)},
                 {0x53, 0x1B, 0x1B, 0x1B, 0x25, 0x23}},
        SendCase{"Endless",
                 -1,
                 "12341234",
                 "1234",
                 {Cmd(17), Factor(16)},
                 {0x53, 0x1B, 0x1B, 0x1B, 0x11, 0x00}},
        SendCase{
            "RampPreset", -1, "12341234", "1234", {Cmd(26)}, {0x53, 0x1B, 0x1B, 0x1B, 0x3C, 0x01}},
        SendCase{
            "NoTimeSetsBit5", -1, "44444444", "4321", {}, {0x53, 0xFF, 0xFF, 0xE4, 0x20, 0xFF}},
        SendCase{"DimSendsNoTime",
                 -1,
                 "12341234",
                 "1234",
                 {Cmd(21)},
                 {0x53, 0x1B, 0x1B, 0x1B, 0x35, 0xFF}},
        SendCase{"HighCodeImmediately",
                 -1,
                 "11111111",
                 "1111",
                 {Cmd(29), Factor(16)},
                 {0x53, 0x00, 0x00, 0x00, 0x1F, 0x00}},
        SendCase{
            "StoredEndless", kEndless, nullptr, nullptr, {}, {0x53, 0xFF, 0xFF, 0xFF, 0x11, 0x00}},
        SendCase{"StoredRampTime",
                 kRampTimed,
                 nullptr,
                 nullptr,
                 {},
                 {0x53, 0x1B, 0x1B, 0xE4, 0x3C, 0x15}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return info.param.name; });

TEST_F(ActionDialog, SendenWithWrongFieldsSendsNothingAndFreesThePort) {
    // With a controller attached, wrong fields are checked before the port is touched.
    AttachController();
    Begin();
    const std::string line = controller->DevicePath();
    const int idle = OpenDescriptors(line);
    OpenAction(-1, [this, &line, idle](window::Dialog& d) {
        // The house code gets 7 digits and the address of the new action stays empty, so both
        // rules apply.
        Type(d, res::IDC_AKTION_HAUSCODE, "1234123");
        Click(d, res::IDC_SENDEN);
        EXPECT_FALSE(d.IsEnded());
        ExpectRules(0, {kHouseRule, kAddressRule}, d);
        EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_HAUSCODE), " ");
        EXPECT_EQ(d.GetDlgItemText(res::IDC_AKTION_ADRESSE), " ");
        EXPECT_TRUE(d.GetDlgItem(res::IDC_AKTION_ADRESSE)->HasFocus());
        // Nothing reached the controller, and the port count is back at idle.
        EXPECT_EQ(controller->Letters(), "");
        EXPECT_EQ(OpenDescriptors(line), idle) << "the port stayed open";
        Type(d, res::IDC_AKTION_HAUSCODE, "12341234");
        Type(d, res::IDC_AKTION_ADRESSE, "1234");
        Click(d, res::IDC_SENDEN);
        // The valid second click adds no box to the two refusals.
        EXPECT_EQ(driver.boxes.size(), 2u);
        // A single request with the corrected fields and the default "Aus" command.
        EXPECT_EQ(controller->Requests(),
                  (std::vector<std::vector<std::uint8_t>>{{0x53, 0x1B, 0x1B, 0x1B, 0x20, 0xFF}}));
        PressEscape(d);
    });
    EXPECT_EQ(Record().actionCount, kActions);
}

class SendenFailure : public ActionDialog,
                      public ::testing::WithParamInterface<testsupport::Fault> {};

TEST_P(SendenFailure, ShowsFehlerBeimSendenAndTheNextClickWorks) {
    AttachController();
    // A fault is set for the controller's 'S' requests. This test expects only the first click to
    // fail, because the second click sends the same request without a box.
    controller->SetFault('S', GetParam());
    Begin();
    const std::string line = controller->DevicePath();
    const int idle = OpenDescriptors(line);
    OpenAction(
        kTimed,
        [this, &line, idle](window::Dialog& d) {
            Click(d, res::IDC_SENDEN);
            EXPECT_FALSE(d.IsEnded());
            ASSERT_EQ(driver.boxes.size(), 1u);
            EXPECT_EQ(driver.boxes[0].text, "Fehler beim Senden");
            EXPECT_EQ(driver.boxes[0].caption, kTitle);
            EXPECT_EQ(driver.boxes[0].type, MB_OK);
            EXPECT_EQ(driver.boxes[0].owner, &d);
            // The failed send must still close the port.
            EXPECT_EQ(OpenDescriptors(line), idle) << "the port stayed open";
            Click(d, res::IDC_SENDEN);
            EXPECT_EQ(driver.boxes.size(), 1u);
            const std::vector<std::uint8_t> timed{0x53, 0x1B, 0x1B, 0x1B, 0x25, 0x23};
            // Both clicks sent the stored action kTimed unchanged, since nothing was edited.
            EXPECT_EQ(controller->Requests(),
                      (std::vector<std::vector<std::uint8_t>>{timed, timed}));
            EXPECT_EQ(OpenDescriptors(line), idle);
            PressEscape(d);
        },
        [this](window::ListCtrl& rows) { EXPECT_EQ(RowTexts(rows), m_rowsBefore); });
    // A failed send changes neither the list nor the table.
    EXPECT_EQ(Serialized(), store::SerializeTable(m_table));
}

INSTANTIATE_TEST_SUITE_P(Faults, SendenFailure,
                         ::testing::Values(testsupport::Fault::Silent,
                                           testsupport::Fault::BadChecksum),
                         [](const ::testing::TestParamInfo<testsupport::Fault>& info) {
                             // Names the two fault kinds for the generated test names.
                             return info.param == testsupport::Fault::Silent ? "Silent"
                                                                             : "BadChecksum";
                         });

}  // namespace
}  // namespace korvo::uitest
