// What a screen reader finds in the dialogs: every control's role and the name it is announced
// by, from the label beside it for the fields and from their own text for buttons and boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "devicefixture.h"
#include "platform/window/messagebox.h"
#include "platform/window/testing.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "ui/startintervall.h"

namespace korvo::uitest {
namespace {

// One expected row of what the reader finds: the control's id, its role and the name it is
// announced by.
struct Read {
    int id;
    QAccessible::Role role;
    const char* name;  // UTF-8
    // Checked only for roles that take input, see TakesInput.
    bool readOnly = false;
};

struct ReaderCase {
    const char* name;
    int dialog;
    // The test also counts the rows that belong to a templated control with an id, and it requires
    // exactly this many.
    std::vector<Read> controls;  // every control with an id
};

// Lets gtest print the case by name instead of dumping its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kButton = QAccessible::Button;
constexpr auto kCheck = QAccessible::CheckBox;
constexpr auto kText = QAccessible::EditableText;
constexpr auto kCombo = QAccessible::ComboBox;
constexpr auto kSpin = QAccessible::SpinBox;

// Roles a person types into or picks from; only these must carry a non-empty name and have their
// read-only state checked.
bool TakesInput(QAccessible::Role role) {
    return role == kText || role == kCombo || role == kSpin || role == QAccessible::Tree ||
           role == QAccessible::List || role == QAccessible::Table;
}

// A reader says a name in one breath: a line break that a control shows is none in its name,
// and no blank leads or trails.
void ExpectSpokenInOneLine(const std::vector<ReadControl>& read) {
    // Only the finished name of each row is checked; an empty name passes the blank checks, since
    // its first and last characters are read only when it has some.
    for (const ReadControl& r : read) {
        const std::string& name = r.Announced();
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
        if (!name.empty()) {
            EXPECT_NE(name.front(), ' ') << name;
            EXPECT_NE(name.back(), ' ') << name;
        }
    }
}

// Opens each case's dialog the way a user reaches it in the running program, with the sample table
// loaded.
class ScreenReader : public AppTest, public ::testing::WithParamInterface<ReaderCase> {
protected:
    // Opens the case's dialog in the program and runs `script` in it.
    void Open(const UiDriver::Script& script) {
        const int dialog = GetParam().dialog;
        switch (dialog) {
            case res::IDD_HAUSCODE:
                driver.Expect(dialog, script);
                // The house code dialog comes from its menu command.
                Command(res::ID_HAUSCODE);
                break;
            case res::IDD_MAKROATTRIBUTES:
                driver.Expect(dialog, script);
                // Double-clicking the first row of the main list opens that macro's properties.
                DoubleClickRow(List(), 0);
                break;
            case res::IDD_NEWENTRY:
                // Expectations are met in order: the macro dialog's script clicks add, which runs
                // the action dialog with the case's script nested inside that click; the macro
                // dialog is then cancelled.
                driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
                    Click(d, res::IDC_AKTION_NEU);
                    Click(d, window::IDCANCEL);
                });
                driver.Expect(dialog, script);
                DoubleClickRow(List(), 0);
                break;
            case res::IDD_STARTINTERVALL: {
                // The transfer opens it only once the controller answers; its own class is all.
                ui::CStartIntervall start;
                driver.Expect(dialog, script);
                start.DoModal();
                break;
            }
            // A dialog id without a route here fails the case at once.
            default: FAIL() << "no way to open " << dialog;
        }
    }
};

TEST_P(ScreenReader, AnnouncesEveryControlByItsLabelOrItsOwnText) {
    const ReaderCase& c = GetParam();
    const store::MakroTable table = SampleTable();
    Start(&table);
    // Stays false if the dialog never opened, so a script that never ran cannot pass unnoticed.
    bool opened = false;
    Open([&c, &opened, this](window::Dialog& d) {
        opened = true;
        // Stores the whole spoken description of the dialog as a property of the test result.
        RecordProperty("aloud", DescribeAloud(d));
        const std::vector<ReadControl> read = ReadAloud(d);
        for (const Read& expected : c.controls) {
            SCOPED_TRACE("control " + std::to_string(expected.id));
            // Rows are matched to controls by their native widget, not by their position.
            const QObject* widget = window::NativeWidget(*d.GetDlgItem(expected.id));
            const auto found = std::find_if(read.begin(), read.end(),
                                            [widget](const auto& r) { return r.object == widget; });
            ASSERT_NE(found, read.end());
            EXPECT_EQ(found->role, expected.role);
            EXPECT_EQ(found->Announced(), expected.name);
            if (TakesInput(expected.role)) {
                EXPECT_EQ(found->readOnly, expected.readOnly);
            }
        }
        ExpectSpokenInOneLine(read);
        // Counts, over every row, the templated controls with an id whose widget is that row's
        // object.
        std::size_t withId = 0;
        for (const ReadControl& r : read) {
            if (TakesInput(r.role)) {
                EXPECT_NE(r.Announced(), "") << DescribeAloud(d);
            }
            for (const auto& control : d.Template().controls)
                if (control.id != window::kNoId &&
                    r.object == window::NativeWidget(*d.GetDlgItem(control.id)))
                    ++withId;
        }
        // Equal to the case's count only when the case lists every control with an id and each of
        // them appears among the rows.
        EXPECT_EQ(withId, c.controls.size()) << "every control with an id has a row";
        // Cancel ends the dialog so that Open returns.
        d.EndDialog(window::IDCANCEL);
    });
    EXPECT_TRUE(opened);
}

// Names come from the label beside a field, from the group box framing a control that has no
// label, or from the control's own text. Line breaks become single blanks and outer blanks go, so
// the learn button's " Sender", break, "anlernen" is announced as "Sender anlernen".
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ScreenReader,
    ::testing::Values(
        ReaderCase{"Hauscode",
                   res::IDD_HAUSCODE,
                   {{window::IDOK, kButton, "OK"},
                    {window::IDCANCEL, kButton, "Abbrechen"},
                    {res::IDC_HAUSCODE_LABEL, QAccessible::StaticText, "Hauscode"},
                    {res::IDC_HAUSCODE_EDIT, kText, "Hauscode"},
                    {res::IDC_HAUSCODE_NEU, kButton, "Neu"}}},
        ReaderCase{"Makroeigenschaften",
                   res::IDD_MAKROATTRIBUTES,
                   {{res::IDC_MAKRO_NAME, kText, "Name"},
                    {res::IDC_EINGANG, kCombo, "Kontakteingang"},
                    {res::IDC_MONTAG, kCheck, "Montag"},
                    {res::IDC_DIENSTAG, kCheck, "Dienstag"},
                    {res::IDC_MITTWOCH, kCheck, "Mittwoch"},
                    {res::IDC_DONNERSTAG, kCheck, "Donnerstag"},
                    {res::IDC_FREITAG, kCheck, "Freitag"},
                    {res::IDC_SAMSTAG, kCheck, "Samstag"},
                    {res::IDC_SONNTAG, kCheck, "Sonntag"},
                    {res::IDC_INTERVALL, kCheck, "Intervall"},
                    // No label stands beside these two: the group box that frames each names it.
                    {res::IDC_ZEITPUNKT, kSpin, "Startzeit"},
                    {res::IDC_AKTIONEN, QAccessible::Tree, "Ablauf"},
                    {res::IDC_SENDER_HAUSCODE, kText, "Hauscode"},
                    {res::IDC_SENDER_ADRESSE, kText, "Adresse"},
                    {res::IDC_SENDER_BEFEHL, kCombo, "Befehl"},
                    // It shows " Sender" and "anlernen" on two lines.
                    {res::IDC_ANLERNEN, kButton, "Sender anlernen"},
                    {res::IDC_AKTION_NEU, kButton, "Hinzufügen"},
                    {res::IDC_AKTION_LOESCHEN, kButton, "Löschen"},
                    {res::IDC_AKTION_HOCH, kButton, "nach oben"},
                    {res::IDC_AKTION_RUNTER, kButton, "nach unten"},
                    {window::IDCANCEL, kButton, "Verwerfen und Beenden"},
                    {window::IDOK, kButton, "Speichern und Beenden"}}},
        // "Zeit" stands after "Basis" in the template, but "Zeit" is the label above its field.
        ReaderCase{"Aktionseigenschaften",
                   res::IDD_NEWENTRY,
                   {{res::IDC_AKTION_HAUSCODE, kText, "Hauscode"},
                    {res::IDC_AKTION_ADRESSE, kText, "Adresse"},
                    {res::IDC_FAKTOR, kCombo, "Faktor"},
                    {res::IDC_BASIS, kCombo, "Basis"},
                    {res::IDC_BEFEHL, kCombo, "Befehl"},
                    {res::IDC_KOMMENTAR, kText, "Kommentar"},
                    {res::IDC_ZEITTEXT, kText, "Zeit", true},
                    {res::IDC_SENDEN, kButton, "Senden"},
                    {window::IDCANCEL, kButton, "Abbrechen"},
                    {window::IDOK, kButton, "OK"}}},
        ReaderCase{"Startzeit",
                   res::IDD_STARTINTERVALL,
                   {{window::IDOK, kButton, "OK"},
                    {window::IDCANCEL, kButton, "Abbrechen"},
                    // Named by the label beside it, which breaks its line and ends with a blank.
                    {res::IDC_STARTZEIT, kSpin,
                     "Bitte geben Sie die Startzeitpunkt für alle Makros an, die in Intervallen "
                     "gestartet werden."}}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// The names lose the line breaks that the controls show, and only the names: the controls
// still show them, also in a text that program code sets later.
class SpokenNames : public AppTest {
protected:
    // Returns the announced name of the row whose object is this control, or a marker that no real
    // name equals when no row has it.
    static std::string Announced(const window::Dialog& d, const QObject* control) {
        for (const ReadControl& r : ReadAloud(d))
            if (r.object == control) return r.Announced();
        return "(not read)";
    }
};

// Sets a two-line text on the learn button during the macro dialog, then checks the start-time
// label in its own dialog.
TEST_F(SpokenNames, IsOneLineWhileTheControlsShowTheirBreaks) {
    const store::MakroTable table = SampleTable();
    Start(&table);
    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
        auto* learn =
            qobject_cast<QAbstractButton*>(window::NativeWidget(*d.GetDlgItem(res::IDC_ANLERNEN)));
        ASSERT_NE(learn, nullptr);
        // The template's text keeps its leading blank and shows its break.
        EXPECT_EQ(learn->text().toStdString(), " Sender\nanlernen");
        // Program code sets CR LF; the button shows only the LF, while the name joins the two
        // lines with one blank.
        d.SetDlgItemText(res::IDC_ANLERNEN, "Warten auf\r\nSender");
        EXPECT_EQ(learn->text().toStdString(), "Warten auf\nSender");
        EXPECT_EQ(Announced(d, learn), "Warten auf Sender");
        d.EndDialog(window::IDCANCEL);
    });
    DoubleClickRow(List(), 0);

    // The start-time dialog is run directly; its label keeps the break and trailing blank that the
    // spin box's name drops.
    ui::CStartIntervall start;
    driver.Expect(res::IDD_STARTINTERVALL, [](window::Dialog& d) {
        const auto labels = window::NativeWidget(d)->findChildren<QLabel*>();
        // Exactly one label, so labels[0] is the one that names the spin box.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text().toStdString(),
                  "Bitte geben Sie die Startzeitpunkt für alle Makros\nan, die in Intervallen "
                  "gestartet werden. ");
        d.EndDialog(window::IDCANCEL);
    });
    start.DoModal();
}

// ---------------------------------------------------------------------------------------------
// Names that follow the texts program code sets, in a dialog of each kind of naming control.

enum : int {
    // Ids of dialog 993, one control for each kind of name giver and for each control that is
    // named.
    kLabel = 401,
    kField = 402,
    kListLabel = 403,
    kList = 404,
    kFrame = 405,
    kPicker = 406,
    kPushButton = 407,
    kCheckBox = 408
};

using window::ControlKind;
using window::ControlTemplate;
constexpr unsigned kShown = window::style::kVisible;

// The field stands right of its label, the list below its label and the picker inside the frame,
// so these three are named by them; the push button and the check box name themselves.
constexpr std::array kNamingControls{
    ControlTemplate{kLabel, ControlKind::Static, "Wert", 8, 8, 40, 8, kShown},
    ControlTemplate{kField, ControlKind::Edit, "", 52, 6, 60, 12, kShown | window::style::kBorder},
    ControlTemplate{kListLabel, ControlKind::Static, "Liste", 8, 24, 60, 8, kShown},
    ControlTemplate{kList, ControlKind::ListView, "", 8, 34, 104, 40, kShown},
    ControlTemplate{kFrame, ControlKind::GroupBox, "Rahmen", 120, 4, 80, 40, kShown},
    ControlTemplate{kPicker, ControlKind::TimePicker, "", 126, 18, 60, 14, kShown},
    ControlTemplate{kPushButton, ControlKind::PushButton, "Knopf", 120, 50, 50, 24,
                    kShown | window::style::kMultiLine},
    ControlTemplate{kCheckBox, ControlKind::CheckBox, "Haken", 120, 80, 60, 10, kShown},
};

// Dialog 993, 210 by 100 dialog units, run through the driver like the program's own dialogs.
constexpr window::DialogTemplate kNamingTemplate{993, "Namen", "MS Sans Serif", 8,
                                                 210, 100,     kNamingControls};

// One case: texts set in order on one control, then the name expected for it and for the control
// it names.
struct RenameCase {
    const char* name;
    int id;                          // whose text program code sets
    std::vector<const char*> texts;  // code page 1252, set in this order
    int named;                       // the control it names, or 0
    const char* spoken;              // UTF-8: what both are announced by after the last text
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

class NameAfterANewText : public ::testing::TestWithParam<RenameCase> {};

TEST_P(NameAfterANewText, FollowsTheTextOnOneLineAndBlanksGiveNone) {
    const RenameCase& c = GetParam();
    // A driver of its own, since this test starts no program.
    UiDriver driver;
    window::Dialog dialog(kNamingTemplate);
    driver.Expect(kNamingTemplate.id, [&c](window::Dialog& d) {
        const auto announced = [&d](int id) {
            const QObject* widget = window::NativeWidget(*d.GetDlgItem(id));
            for (const ReadControl& r : ReadAloud(d))
                if (r.object == widget) return r.Announced();
            return std::string("(not read)");
        };
        // Each text replaces the one before, and the names must follow the last one.
        for (const char* text : c.texts) d.SetDlgItemText(c.id, text);
        EXPECT_EQ(announced(c.id), c.spoken) << DescribeAloud(d);
        // Zero means the control names only itself.
        if (c.named) {
            EXPECT_EQ(announced(c.named), c.spoken) << DescribeAloud(d);
        }
        ExpectSpokenInOneLine(ReadAloud(d));
        d.EndDialog(window::IDCANCEL);
    });
    dialog.DoModal();
}

// Worked cases: "Neuer &Wert" loses its mnemonic mark. Blanks alone give an empty name. In "Erste
// Zeile \r\n  zweite " the break and the blanks around it become one blank and the ends are
// trimmed. "C && D" names "C & D". Byte 0xE4 of code page 1252 is announced as ä.
INSTANTIATE_TEST_SUITE_P(
    Texts, NameAfterANewText,
    ::testing::Values(
        RenameCase{"LabelAndItsField", kLabel, {"Neuer &Wert"}, kField, "Neuer Wert"},
        RenameCase{"LabelOfBlanks", kLabel, {"   "}, kField, ""},
        RenameCase{
            "LabelOnTwoLines", kLabel, {"Erste Zeile \r\n  zweite "}, kField, "Erste Zeile zweite"},
        // The field takes the label's name while the label shows a '&', and gives it back.
        RenameCase{"LabelThatShowedAnAmpersand", kLabel, {"A && B", "Ort"}, kField, "Ort"},
        RenameCase{"LabelWithAnAmpersandAgain", kLabel, {"A && B", "C && D"}, kField, "C & D"},
        RenameCase{"LabelAndItsList", kListLabel, {"Alle\r\nEintr\xE4ge"}, kList, "Alle Einträge"},
        RenameCase{"ListLabelOfBlanks", kListLabel, {" \r\n "}, kList, ""},
        RenameCase{"GroupBoxAndItsField", kFrame, {"Start\r\nzeit"}, kPicker, "Start zeit"},
        RenameCase{"GroupBoxOfBlanks", kFrame, {"  "}, kPicker, ""},
        RenameCase{
            "ButtonOnTwoLines", kPushButton, {"Warten auf \r\nSender"}, 0, "Warten auf Sender"},
        RenameCase{"ButtonOfBlanks", kPushButton, {" "}, 0, ""},
        RenameCase{"CheckBox", kCheckBox, {"&Aktiv"}, 0, "Aktiv"},
        RenameCase{"CheckBoxOfBlanks", kCheckBox, {" \r\n "}, 0, ""}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return info.param.name; });

// The information dialog without a controller shows a blank where the clock stands.
class ClockWithoutController : public DeviceTest {};

// Without a controller the clock shows a single blank, and its name must be empty rather than that
// blank.
TEST_F(ClockWithoutController, IsNamedNothing) {
    NoController();
    Start();
    bool opened = false;
    driver.Expect(res::IDD_ABOUTBOX, [&opened](window::Dialog& d) {
        opened = true;
        const QObject* clock = window::NativeWidget(*d.GetDlgItem(res::IDC_UHRZEIT));
        for (const ReadControl& r : ReadAloud(d))
            if (r.object == clock) {
                EXPECT_EQ(r.Announced(), "");
            }
        Click(d, window::IDOK);
    });
    Command(res::ID_APP_ABOUT);
    EXPECT_TRUE(opened);
}

// The real box, without a person standing in: its text in one line as the name of the label
// that shows it and as the box's description; the caption names the box.
TEST(MessageBoxNames, AreItsTextInOneLine) {
    // Text in code page 1252 and a path in UTF-8, as MessageBoxWithPath takes them, with the
    // one-line name expected.
    struct BoxCase {
        const char* text;  // code page 1252
        const char* path;
        const char* spoken;  // UTF-8
    };
    // Each break and the blanks around it become one blank and a trailing CR LF goes; the path
    // follows the text after one blank.
    for (const BoxCase& c : {
             BoxCase{"Das Ger\xE4t antwortet nicht. \r\n  Bitte pr\xFC"
                     "fen Sie\r\ndie Verbindung.\r\n",
                     "", "Das Gerät antwortet nicht. Bitte prüfen Sie die Verbindung."},
             BoxCase{"Aufbewahrt als:", "/tmp/B\xC3\xBCro/Makro.dat.defekt",
                     "Aufbewahrt als: /tmp/Büro/Makro.dat.defekt"},
         }) {
        SCOPED_TRACE(c.spoken);
        std::string boxName, boxDescription, labelName = "(no label shows the text)";
        // The timer fires once the box's own modal loop runs; it reads the names and closes the
        // box with Escape, which lets the blocking call below return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
            boxName = read->text(QAccessible::Name).toStdString();
            boxDescription = read->text(QAccessible::Description).toStdString();
            for (int i = 0; i < read->childCount(); ++i) {
                // Looks among the accessible children for the label that shows the box's text; if
                // none matches, the marker stays and the comparison fails.
                const auto* label = qobject_cast<QLabel*>(read->child(i)->object());
                if (label && label->text() == box->text())
                    labelName = read->child(i)->text(QAccessible::Name).toStdString();
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // No driver exists here, so the real box comes up and blocks until the timer closes it.
        window::MessageBoxWithPath(nullptr, c.text, c.path, "Zugriffsfehler", window::MB_OK);
        EXPECT_EQ(boxName, "Zugriffsfehler");
        EXPECT_EQ(boxDescription, c.spoken);
        EXPECT_EQ(labelName, c.spoken);
    }
}

// No label stands beside the main list: it has a name of its own.
class MainList : public AppTest {};

TEST_F(MainList, IsNamedMakros) {
    const store::MakroTable table = SampleTable();
    Start(&table);
    // The list's own accessible interface carries the name.
    QAccessibleInterface* read =
        QAccessible::queryAccessibleInterface(window::NativeWidget(List()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "Makros");
    // Also confirms that the named widget is the one with the list's control id.
    EXPECT_EQ(List().GetDlgCtrlID(), res::IDC_MAKROLIST);
}

// Every template, built bare: no field, list or picker is left without a name, and every name
// is one line.
TEST(ScreenReaderTemplates, NameEveryInput) {
    // Each template from the resources is built bare, with a fresh driver and without the program
    // or a controller, and checked for names only.
    for (const window::DialogTemplate& t : res::AllDialogTemplates()) {
        SCOPED_TRACE("dialog " + std::to_string(t.id));
        UiDriver driver;
        window::Dialog dialog(t);
        driver.Expect(t.id, [](window::Dialog& d) {
            const std::vector<ReadControl> read = ReadAloud(d);
            for (const ReadControl& r : read)
                if (TakesInput(r.role)) {
                    EXPECT_NE(r.Announced(), "") << DescribeAloud(d);
                }
            ExpectSpokenInOneLine(read);
            d.EndDialog(window::IDCANCEL);
        });
        dialog.DoModal();
    }
}

}  // namespace
}  // namespace korvo::uitest
