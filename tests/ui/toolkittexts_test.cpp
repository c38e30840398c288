// What Qt shows of its own, German whatever the user's locale: the context menus of the edits,
// of the time picker and of the lists' scroll bars.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTreeWidget>
#include <ostream>
#include <string>
#include <vector>

#include "appfixture.h"
#include "platform/window/testing.h"
#include "res/resource.h"
#include "ui/startintervall.h"

namespace korvo::uitest {
namespace {

// The entries of a menu without separators, and the keys that they show after a tab. Which
// keys an entry shows depends on the platform (Redo is Ctrl+Y or Ctrl+Shift+Z), their names not.
struct Menu {
    // The text before the tab, with its & shortcut markers kept, in menu order.
    std::vector<std::string> entries;
    // Only entries that have a tab add a key, so this list can be shorter than entries and its
    // positions need not match theirs.
    std::vector<std::string> keys;
};

// Splits each non-separator action's text at the tab. For example "&Kopieren\tStrg+C" gives the
// entry "&Kopieren" and the key "Strg+C", while "Löschen" gives an entry only.
Menu Read(const QMenu& menu) {
    Menu read;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QStringList parts = action->text().split(QChar('\t'));
        read.entries.push_back(parts.front().toStdString());
        if (parts.size() > 1) read.keys.push_back(parts.back().toStdString());
    }
    return read;
}

void ExpectGermanKeys(const Menu& menu) {
    // rfind with start position 0 tests whether the key begins with "Strg+", the German label for
    // Ctrl, so every shown shortcut must use a Ctrl combination.
    for (const std::string& key : menu.keys) EXPECT_EQ(key.rfind("Strg+", 0), 0u) << key;
}

// Where a person right-clicks a control: a multi-line edit's viewport.
QWidget* ClickTarget(window::Wnd& parent, int id) {
    QWidget* widget = window::NativeWidget(*parent.GetDlgItem(id));
    // Scroll areas take their context menu on the viewport, not on their frame; other controls are
    // clicked themselves.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

// The full menu of an editable field, in order; the read-only case expects only copy and select
// all.
const std::vector<std::string> kEditMenu = {"&Rückgängig",    "Wieder&herstellen", "&Ausschneiden",
                                            "&Kopieren",      "Einf&ügen",         "Löschen",
                                            "Alles auswählen"};

enum class Window { MacroDialog, ActionDialog, StartTime };

struct MenuCase {
    const char* name;
    Window window;
    int control;
    std::vector<std::string> entries;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class ContextMenu : public AppTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ContextMenu, OffersGermanEntries) {
    const MenuCase& c = GetParam();
    Menu shown;
    bool opened = false;
    // Runs inside the dialog's modal loop: it reads the menu, then cancels the dialog so that the
    // command or DoModal returns to the test.
    const UiDriver::Script rightClick = [&](window::Dialog& d) {
        if (c.control == res::IDC_ZEITTEXT) PickComboEntry(d, res::IDC_FAKTOR, 3);
        opened = RightClick(ClickTarget(d, c.control), [&](QMenu& menu) { shown = Read(menu); });
        d.EndDialog(window::IDCANCEL);
    };
    switch (c.window) {
        case Window::MacroDialog:
            Start();
            driver.Expect(res::IDD_MAKROATTRIBUTES, rightClick);
            Command(res::ID_FILE_NEW);
            break;
        case Window::ActionDialog:
            Start();
            // The action dialog opens only from within the macro dialog. Its expectation must be
            // queued before the click opens it, because the driver serves scripts strictly in
            // order; then the macro dialog is cancelled in turn.
            driver.Expect(res::IDD_MAKROATTRIBUTES, [&](window::Dialog& m) {
                driver.Expect(res::IDD_NEWENTRY, rightClick);
                Click(m, res::IDC_AKTION_NEU);
                m.EndDialog(window::IDCANCEL);
            });
            Command(res::ID_FILE_NEW);
            break;
        case Window::StartTime: {
            // The start-time dialog is run on its own, without starting the main window.
            ui::CStartIntervall dialog;
            driver.Expect(res::IDD_STARTINTERVALL, rightClick);
            dialog.DoModal();
            break;
        }
    }
    // Stops here if no popup menu appeared, rather than comparing against an empty Menu.
    ASSERT_TRUE(opened);
    EXPECT_EQ(shown.entries, c.entries);
    ExpectGermanKeys(shown);
}

// Each case is named by its name field, giving test names such as
// Fields/ContextMenu.OffersGermanEntries/MacroName.
INSTANTIATE_TEST_SUITE_P(
    Fields, ContextMenu,
    ::testing::Values(
        MenuCase{"MacroName", Window::MacroDialog, res::IDC_MAKRO_NAME, kEditMenu},
        MenuCase{"ActionHouseCode", Window::ActionDialog, res::IDC_AKTION_HAUSCODE, kEditMenu},
        MenuCase{"Comment", Window::ActionDialog, res::IDC_KOMMENTAR, kEditMenu},
        MenuCase{"ReadOnlyZeit",
                 Window::ActionDialog,
                 res::IDC_ZEITTEXT,
                 {"&Kopieren", "Alles auswählen"}},
        // The picker's menu holds its field's entries and its arrows'.
        MenuCase{"StartTimePicker",
                 Window::StartTime,
                 res::IDC_STARTZEIT,
                 {"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen",
                  "Löschen", "&Alles auswählen", "&Inkrementieren", "&Dekrementieren"}}),
    [](const auto& info) { return std::string(info.param.name); });

class ListScrollBar : public AppTest {};

TEST_F(ListScrollBar, MenuIsGerman) {
    // A table filled to kMaxMacros has more rows than the list can show, so the vertical scroll
    // bar must be visible.
    const store::MakroTable full = NumberedTable(store::kMaxMacros);
    Start(&full);
    auto* tree = qobject_cast<QTreeWidget*>(window::NativeWidget(List()));
    ASSERT_NE(tree, nullptr);
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "a full list scrolls";
    Menu shown;
    // The scroll bar's own menu comes from Qt; it is asserted open before its entries are
    // compared.
    ASSERT_TRUE(RightClick(bar, [&](QMenu& menu) { shown = Read(menu); }));
    EXPECT_EQ(shown.entries,
              (std::vector<std::string>{"Hierher scrollen", "Anfang", "Ende",
                                        "Eine Seite nach oben", "Eine Seite nach unten",
                                        "Nach oben scrollen", "Nach unten scrollen"}));
}

}  // namespace
}  // namespace korvo::uitest
