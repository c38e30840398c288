// What a screen reader finds in the dialogs: every control's role and the name it is announced
// by, from the label beside it for the fields and from their own text for buttons and boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "appfixture.h"
#include "platform/window/testing.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "ui/startintervall.h"

namespace korvo::uitest {
namespace {

struct Read {
    int id;
    QAccessible::Role role;
    const char* name;  // UTF-8
    bool readOnly = false;
};

struct ReaderCase {
    const char* name;
    int dialog;
    std::vector<Read> controls;  // every control with an id
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kButton = QAccessible::Button;
constexpr auto kCheck = QAccessible::CheckBox;
constexpr auto kText = QAccessible::EditableText;
constexpr auto kCombo = QAccessible::ComboBox;
constexpr auto kSpin = QAccessible::SpinBox;

bool TakesInput(QAccessible::Role role) {
    return role == kText || role == kCombo || role == kSpin || role == QAccessible::Tree ||
           role == QAccessible::List || role == QAccessible::Table;
}

// A reader says a name in one breath: a line break that a control shows is none in its name,
// and no blank leads or trails.
void ExpectSpokenInOneLine(const std::vector<ReadControl>& read) {
    for (const ReadControl& r : read) {
        const std::string& name = r.Announced();
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
        if (!name.empty()) {
            EXPECT_NE(name.front(), ' ') << name;
            EXPECT_NE(name.back(), ' ') << name;
        }
    }
}

class ScreenReader : public AppTest, public ::testing::WithParamInterface<ReaderCase> {
protected:
    // Opens the case's dialog in the program and runs `script` in it.
    void Open(const UiDriver::Script& script) {
        const int dialog = GetParam().dialog;
        switch (dialog) {
            case res::IDD_HAUSCODE:
                driver.Expect(dialog, script);
                Command(res::ID_HAUSCODE);
                break;
            case res::IDD_MAKROATTRIBUTES:
                driver.Expect(dialog, script);
                DoubleClickRow(List(), 0);
                break;
            case res::IDD_NEWENTRY:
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
            default: FAIL() << "no way to open " << dialog;
        }
    }
};

TEST_P(ScreenReader, AnnouncesEveryControlByItsLabelOrItsOwnText) {
    const ReaderCase& c = GetParam();
    const store::MakroTable table = SampleTable();
    Start(&table);
    bool opened = false;
    Open([&c, &opened, this](window::Dialog& d) {
        opened = true;
        RecordProperty("aloud", DescribeAloud(d));
        const std::vector<ReadControl> read = ReadAloud(d);
        for (const Read& expected : c.controls) {
            SCOPED_TRACE("control " + std::to_string(expected.id));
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
        EXPECT_EQ(withId, c.controls.size()) << "every control with an id has a row";
        d.EndDialog(window::IDCANCEL);
    });
    EXPECT_TRUE(opened);
}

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
    static std::string Announced(const window::Dialog& d, const QObject* control) {
        for (const ReadControl& r : ReadAloud(d))
            if (r.object == control) return r.Announced();
        return "(not read)";
    }
};

TEST_F(SpokenNames, IsOneLineWhileTheControlsShowTheirBreaks) {
    const store::MakroTable table = SampleTable();
    Start(&table);
    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
        auto* learn =
            qobject_cast<QAbstractButton*>(window::NativeWidget(*d.GetDlgItem(res::IDC_ANLERNEN)));
        ASSERT_NE(learn, nullptr);
        EXPECT_EQ(learn->text().toStdString(), " Sender\nanlernen");
        d.SetDlgItemText(res::IDC_ANLERNEN, "Warten auf\r\nSender");
        EXPECT_EQ(learn->text().toStdString(), "Warten auf\nSender");
        EXPECT_EQ(Announced(d, learn), "Warten auf Sender");
        d.EndDialog(window::IDCANCEL);
    });
    DoubleClickRow(List(), 0);

    ui::CStartIntervall start;
    driver.Expect(res::IDD_STARTINTERVALL, [](window::Dialog& d) {
        const auto labels = window::NativeWidget(d)->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text().toStdString(),
                  "Bitte geben Sie die Startzeitpunkt für alle Makros\nan, die in Intervallen "
                  "gestartet werden. ");
        d.EndDialog(window::IDCANCEL);
    });
    start.DoModal();
}

// Every template, built bare: no field, list or picker is left without a name, and every name
// is one line.
TEST(ScreenReaderTemplates, NameEveryInput) {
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
