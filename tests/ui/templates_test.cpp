// Every dialog template, checked for what can go wrong in one: an id missing, doubled or stray,
// no default button, a tab order other than the template's, a text that does not fit once
// built; and a few anchor rows that tie each template to its design.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/testing.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "uidriver.h"

namespace korvo::uitest {
namespace {

using window::ControlKind;
namespace st = window::style;

// One control row that must be found exactly: id, kind, text, position, size and the full set of
// styles.
struct Anchor {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, cx, cy;
    unsigned styles;
};

struct Expected {
    int dialog;
    const char* caption;  // UTF-8
    int cx, cy;
    const char* font;
    // These ids are counted in the test below; each must appear exactly once, and any other id is
    // reported as stray.
    std::vector<int> ids;  // every id that the program addresses in the dialog
    std::vector<Anchor> anchors;
};

void PrintTo(const Expected& e, std::ostream* os) { *os << "dialog " << e.dialog; }

// Short names for the visible and tab-stop styles, used in the table and in the checks below.
const unsigned V = st::kVisible;
const unsigned T = st::kTabStop;

// One entry for each dialog template; EveryDialogHasAnExpectation fails if a template has none.
const std::vector<Expected> kExpected{
    {res::IDD_ABOUTBOX,
     "Info über Korvo Pelmarin",
     235,
     58,
     "MS Shell Dlg",
     {window::IDOK, res::IDC_FIRMWARE, res::IDC_UHRZEIT},
     {{-1, ControlKind::Static, "Software Version: 1.02", 40, 10, 119, 8, V | st::kNoPrefix},
      {1, ControlKind::PushButton, "OK", 178, 7, 50, 16, V | T | st::kDefault | st::kGroup},
      {1032, ControlKind::Static, "aktuelle Uhrzeit: ", 39, 32, 119, 8, V}}},
    {res::IDD_HAUSCODE,
     "Hauscode eingeben",
     193,
     39,
     "MS Sans Serif",
     {window::IDOK, window::IDCANCEL, res::IDC_HAUSCODE_LABEL, res::IDC_HAUSCODE_EDIT,
      res::IDC_HAUSCODE_NEU},
     {{2, ControlKind::PushButton, "Abbrechen", 104, 7, 50, 16, T | st::kDisabled},
      {1002, ControlKind::Static, "Hauscode", 8, 8, 91, 9, V | st::kGroup},
      {1001, ControlKind::Edit, "", 8, 18, 49, 13, V | T | st::kBorder | st::kAutoHScroll}}},
    {res::IDD_MAKROATTRIBUTES,
     "Makroeigenschaften",
     507,
     378,
     "MS Sans Serif",
     {window::IDOK,
      window::IDCANCEL,
      res::IDC_MAKRO_NAME,
      res::IDC_EINGANG,
      res::IDC_MONTAG,
      res::IDC_DIENSTAG,
      res::IDC_MITTWOCH,
      res::IDC_DONNERSTAG,
      res::IDC_FREITAG,
      res::IDC_SAMSTAG,
      res::IDC_SONNTAG,
      res::IDC_INTERVALL,
      res::IDC_ZEITPUNKT,
      res::IDC_SENDER_HAUSCODE,
      res::IDC_SENDER_ADRESSE,
      res::IDC_SENDER_BEFEHL,
      res::IDC_ANLERNEN,
      res::IDC_AKTION_NEU,
      res::IDC_AKTION_LOESCHEN,
      res::IDC_AKTION_HOCH,
      res::IDC_AKTION_RUNTER,
      res::IDC_AKTIONEN},
     {{1023, ControlKind::ComboBox, "", 289, 9, 83, 47, V | T | st::kDropList | st::kVScroll},
      {1011, ControlKind::TimePicker, "", 169, 55, 34, 15, V | T | st::kDisabled},
      {1014, ControlKind::Edit, "", 282, 48, 27, 13,
       V | T | st::kBorder | st::kDigits | st::kAutoHScroll},
      {1009, ControlKind::PushButton, " Sender\r\nanlernen", 315, 39, 45, 28,
       V | T | st::kMultiLine},
      {1004, ControlKind::ListView, "", 13, 104, 396, 260, V | T | st::kSingleSel | st::kBorder},
      {-1, ControlKind::Static, "Adresse", 281, 38, 30, 8, V | st::kCenter},
      {-1, ControlKind::GroupBox, "Sender", 221, 25, 152, 66, V}}},
    {res::IDD_NEWENTRY,
     "Aktionseigenschaften",
     208,
     149,
     "MS Sans Serif",
     {window::IDOK, window::IDCANCEL, res::IDC_SENDEN, res::IDC_AKTION_HAUSCODE,
      res::IDC_AKTION_ADRESSE, res::IDC_FAKTOR, res::IDC_BASIS, res::IDC_BEFEHL, res::IDC_KOMMENTAR,
      res::IDC_ZEITTEXT},
     {{1012, ControlKind::ComboBox, "", 105, 18, 40, 48, V | T | st::kDropList | st::kVScroll},
      {1007, ControlKind::Edit, "", 12, 84, 127, 28,
       V | T | st::kBorder | st::kMultiLine | st::kAutoHScroll},
      {3, ControlKind::PushButton, "Senden", 147, 84, 50, 16, V | T},
      {1014, ControlKind::Edit, "", 153, 49, 40, 13,
       V | T | st::kBorder | st::kReadOnly | st::kDigits | st::kAutoHScroll},
      {-1, ControlKind::Static, "Faktor", 105, 6, 23, 8, V | st::kCenter},
      {-1, ControlKind::Static, "Hauscode", 12, 6, 42, 8, V}}},
    {res::IDD_STARTINTERVALL,
     "Startzeit eingeben",
     269,
     42,
     "MS Shell Dlg",
     {window::IDOK, window::IDCANCEL, res::IDC_STARTZEIT},
     {{-1, ControlKind::Static,
       "Bitte geben Sie die Startzeitpunkt für alle Makros\n\ran, die in Intervallen gestartet "
       "werden. ",
       8, 12, 167, 18, V},
      {1030, ControlKind::TimePicker, "", 169, 14, 34, 15, V | T | st::kRight}}},
};

class Templates : public ::testing::TestWithParam<Expected> {};

// Counts ids, skipping controls without one, and requires exactly one default button, which must
// be the IDOK push button.
TEST_P(Templates, HaveEachIdOnceAndOneDefaultButton) {
    const Expected& e = GetParam();
    const window::DialogTemplate& t = res::DialogTemplate(e.dialog);
    EXPECT_EQ(Utf8(t.caption), e.caption);
    EXPECT_EQ(t.cx, e.cx);
    EXPECT_EQ(t.cy, e.cy);
    EXPECT_STREQ(t.fontName, e.font);
    EXPECT_EQ(t.pointSize, 8);
    std::map<int, int> seen;
    int defaults = 0;
    for (const auto& c : t.controls) {
        if (c.id != window::kNoId) ++seen[c.id];
        if (c.styles & st::kDefault) {
            ++defaults;
            EXPECT_EQ(c.id, window::IDOK);
            EXPECT_EQ(c.kind, ControlKind::PushButton);
        }
        // Every control's rectangle lies within the dialog's own size, in template units.
        EXPECT_TRUE((window::Rect{0, 0, t.cx, t.cy}).Contains(window::Rect{c.x, c.y, c.cx, c.cy}))
            << Utf8(c.text) << " id " << c.id;
        // A control that takes input and is shown can be reached with the tab key.
        const bool input = c.kind != ControlKind::Static && c.kind != ControlKind::GroupBox &&
                           c.kind != ControlKind::Icon;
        if (input && (c.styles & V)) {
            EXPECT_TRUE(c.styles & T) << "id " << c.id;
        }
    }
    EXPECT_EQ(defaults, 1);
    // seen[id] inserts a zero for an id that is missing, so that id fails here, and because it is
    // in e.ids the stray check below passes it.
    for (const int id : e.ids) EXPECT_EQ(seen[id], 1) << "id " << id;
    // Any id in the template that is not in the list is reported as stray.
    for (const auto& [id, count] : seen) {
        EXPECT_NE(std::find(e.ids.begin(), e.ids.end(), id), e.ids.end()) << "stray id " << id;
    }
}

// Controls without an id can share it, so the text is part of the match; styles must be equal as a
// whole, not just contain the listed bits.
TEST_P(Templates, HoldTheirAnchorRows) {
    const Expected& e = GetParam();
    const window::DialogTemplate& t = res::DialogTemplate(e.dialog);
    for (const Anchor& a : e.anchors) {
        const auto found = std::find_if(t.controls.begin(), t.controls.end(), [&a](const auto& c) {
            return c.id == a.id && c.kind == a.kind && Utf8(c.text) == a.text;
        });
        ASSERT_NE(found, t.controls.end()) << a.text << " id " << a.id;
        EXPECT_EQ((window::Rect{found->x, found->y, found->cx, found->cy}),
                  (window::Rect{a.x, a.y, a.cx, a.cy}))
            << a.text << " id " << a.id;
        EXPECT_EQ(found->styles, a.styles) << a.text << " id " << a.id;
    }
}

// Built with the mapped font: the tab key visits the tab stops in template order, every text
// is whole (no line wider than its control, the lines within its height), the picker shows
// its whole time, and every control lies inside the dialog.
TEST_P(Templates, BuildWithTemplateTabOrderAndWholeTexts) {
    // Builds the template as a real dialog and checks the native widgets it gives.
    const Expected& e = GetParam();
    UiDriver driver;
    const window::DialogTemplate& t = res::DialogTemplate(e.dialog);
    window::Dialog dialog(t);
    driver.Expect(e.dialog, [&t](window::Dialog& d) {
        QWidget* top = window::NativeWidget(d);
        ASSERT_NE(top, nullptr);
        std::vector<QWidget*> tabStops;
        for (const auto& c : t.controls) {
            // Tab stops are collected in template order, leaving out controls without an id,
            // without a tab stop, or not visible.
            if (c.id == window::kNoId || !(c.styles & T) || !(c.styles & V)) continue;
            tabStops.push_back(window::NativeWidget(*d.GetDlgItem(c.id)));
        }
        std::vector<QWidget*> chain;
        // One trip around the focus chain from the dialog back to itself, keeping only the tab
        // stops, must give the template order.
        for (QWidget* w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain())
            if (std::find(tabStops.begin(), tabStops.end(), w) != tabStops.end())
                chain.push_back(w);
        EXPECT_EQ(chain, tabStops);
        for (QWidget* w : tabStops) EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);

        // Only direct children are measured; a widget that is neither label nor button is only
        // checked to lie inside the dialog.
        for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QFontMetrics metrics(w->font());
            QString text;
            int padding = 0;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                text = button->text();
                EXPECT_FALSE(text.contains('\r')) << text.toStdString();
                // A button's text needs 8 pixels of room beyond its width, and a '\r' from the
                // template must not remain in it.
                padding = 8;
            } else {
                // A time picker narrower than its size hint would cut off part of its time.
                if (w->inherits("QDateTimeEdit")) {
                    EXPECT_GE(w->width(), w->sizeHint().width());
                }
                EXPECT_TRUE(top->rect().contains(w->geometry())) << w->metaObject()->className();
                continue;
            }
            const QStringList lines = text.split('\n');
            for (const QString& line : lines) {
                EXPECT_LE(metrics.horizontalAdvance(line) + padding, w->width())
                    << line.toStdString();
            }
            // Every line takes one font height; the 1 pixel allows for rounding.
            EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), w->height() + 1)
                << text.toStdString();
            EXPECT_TRUE(top->rect().contains(w->geometry())) << text.toStdString();
        }
        // Ending with Cancel from inside the handler makes DoModal return IDCANCEL.
        d.EndDialog(window::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), window::IDCANCEL);
}

// Test names become Dialog followed by the template id.
INSTANTIATE_TEST_SUITE_P(Dialogs, Templates, ::testing::ValuesIn(kExpected), [](const auto& info) {
    return "Dialog" + std::to_string(info.param.dialog);
});

// Every built-in dialog template must have an entry in kExpected.
TEST(Templates, EveryDialogHasAnExpectation) {
    std::set<int> expected;
    for (const auto& e : kExpected) expected.insert(e.dialog);
    for (const auto& t : res::AllDialogTemplates()) EXPECT_TRUE(expected.count(t.id)) << t.id;
}

}  // namespace
}  // namespace korvo::uitest
