// The main window: caption, fixed size, menu, toolbar, shortcut and the list with its columns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "appfixture.h"
#include "platform/window/testing.h"
#include "res/resource.h"

namespace korvo::uitest {
namespace {

using Item = window::MenuItemInfo;

// Builds the text the menu test compares: each item becomes one line indented by two spaces per
// nesting level, then its nested items follow through recursion. A separator shows as "---" with
// no id. Any other item shows as its UTF-8 text, a space and its id, with " (grau)" when disabled
// and " (Haken)" when checked. For example, "&Neu" two levels down becomes "    &Neu 57600".
std::string Describe(const std::vector<Item>& items, int depth = 0) {
    std::string text;
    for (const Item& item : items) {
        // The depth is cast to size_t before the multiplication, so depth 2 gives four spaces.
        text += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        text +=
            item.separator ? std::string("---") : Utf8(item.text) + " " + std::to_string(item.id);
        if (!item.enabled) text += " (grau)";
        if (item.checked) text += " (Haken)";
        text += "\n";
        // Recursion goes into every item, separators included. An empty item list adds nothing, so
        // leaves end the recursion.
        text += Describe(item.items, depth + 1);
    }
    return text;
}

// Adds nothing to AppTest. The fixture name only groups the main window tests.
class MainFrame : public AppTest {};

TEST_F(MainFrame, IsAFixedWindowWithTheCaption) {
    Start();
    EXPECT_EQ(Utf8(Frame().GetWindowText()), "Tamsel Korvo Pelmarin");
    EXPECT_EQ(window::OuterSize(Frame()), (window::Size{868, 651}));
    EXPECT_TRUE(window::IsFixedSize(Frame()));
    EXPECT_FALSE(window::HasMaximizeBox(Frame()));
    EXPECT_TRUE(window::HasMinimizeBox(Frame()));
    EXPECT_FALSE(window::HasStatusBar(Frame()));
    EXPECT_TRUE(window::HasWindowIcon(Frame()));
}

// The whole menu is compared as one string, so order, nesting, separators and states are all
// checked at once. Because no expected line ends in "(grau)" or "(Haken)", every item must be
// enabled and unchecked. Popup entries carry id 0.
TEST_F(MainFrame, HasMenu128Exactly) {
    Start();
    EXPECT_EQ(Describe(window::MenuItems(Frame())),
              "&Datei 0\n"
              "  &Makro 0\n"
              "    &Neu 57600\n"
              "    &Kopieren 32783\n"
              "    &Löschen 32779\n"
              "  &Hauscode 32778\n"
              "  &Übertragen 32780\n"
              "  Uhrzeit synchronisieren 32786\n"
              "  ---\n"
              "  &Beenden 57665\n"
              "&Hilfe 0\n"
              "  &Info über KorvoZant... 57664\n");
}

TEST_F(MainFrame, HasToolbar128InOrderWithTheTips) {
    Start();
    // Separators come back as entries with id 0 and an empty tooltip, so their places in the order
    // are checked too.
    const auto items = window::ToolbarItems(Frame());
    std::vector<std::pair<int, std::string>> got;
    for (const auto& item : items) got.emplace_back(item.id, Utf8(item.tooltip));
    const std::vector<std::pair<int, std::string>> expected{
        {32778, "Hauscode"}, {0, ""}, {57600, "Neu"},        {32779, "Löschen"},
        {32783, "Kopieren"}, {0, ""}, {32780, "Übertragen"}, {32786, "Uhrzeit synchronisieren"}};
    EXPECT_EQ(got, expected);
    for (const auto& item : items) {
        // Separators have no image or button size to check, so they are skipped.
        if (item.id == 0) continue;
        EXPECT_EQ(item.image, (window::Size{15, 15}));
        EXPECT_EQ(item.button, (window::Size{22, 22}));
        // The accessible name must equal the tooltip, so a screen reader reads what a mouse user
        // sees.
        EXPECT_EQ(item.accessibleName, item.tooltip);
    }
}

// The tool bars a screen reader finds below `iface`.
void FindToolBars(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& bars) {
    // Depth first, and a match is recorded before its children are searched, so an enclosing tool
    // bar would come before a nested one. A null child is skipped.
    if (iface->role() == QAccessible::ToolBar) bars.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i)) FindToolBars(child, bars);
}

// A screen reader finds one tool bar in the window, each command of it by its name, and
// nothing nameless there.
TEST_F(MainFrame, ToolbarButtonsAreNamedForScreenReaders) {
    Start();
    // The tool bar widget is looked up by object name among the frame's descendants. The assertion
    // stops the test if it is missing.
    QWidget* bar = window::NativeWidget(Frame())->findChild<QWidget*>("korvoToolbar");
    ASSERT_NE(bar, nullptr);
    std::vector<QAccessibleInterface*> bars;
    // The search starts at the accessible interface of the whole window, so a tool bar anywhere
    // below it is counted.
    FindToolBars(QAccessible::queryAccessibleInterface(window::NativeWidget(Frame())), bars);
    // Exactly one: a second accessible tool bar, or none, fails here.
    ASSERT_EQ(bars.size(), 1u);
    QAccessibleInterface* row = bars.front();
    EXPECT_EQ(row->object(), bar);
    std::vector<std::string> names;
    // Every child must be a button, so separators are not exposed to the screen reader. The six
    // names below are the tooltips without the two separator entries.
    for (int i = 0; i < row->childCount(); ++i) {
        QAccessibleInterface* child = row->child(i);
        EXPECT_EQ(child->role(), QAccessible::Button);
        names.push_back(child->text(QAccessible::Name).toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hauscode", "Neu", "Löschen", "Kopieren",
                                               "Übertragen", "Uhrzeit synchronisieren"}));
}

TEST_F(MainFrame, CtrlNIsTheOnlyShortcutAndOpensANewMacro) {
    // Three macros exist first, so the new macro from Ctrl+N must become the fourth.
    WriteTable(NumberedTable(3), folder.Path());
    Start();
    EXPECT_EQ(window::Shortcuts(Frame()), std::vector<std::string>{"Ctrl+N"});
    QWidget* frame = window::NativeWidget(Frame());
    frame->activateWindow();
    // The key click is sent only after the frame is really active, so the shortcut has a window to
    // act on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The script is registered before the key. The driver runs it when the macro dialog opens, and
    // here it confirms at once.
    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) { Click(d, window::IDOK); });
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
    // The driver records the id of each dialog opened, so this shows that Ctrl+N opened exactly
    // the macro dialog.
    EXPECT_EQ(driver.dialogs, std::vector<int>{res::IDD_MAKROATTRIBUTES});
    // The in-memory count and the row count both grow from 3 to 4, so OK counted and listed the
    // new macro.
    EXPECT_EQ(List().table.count, 4);
    EXPECT_EQ(List().GetItemCount(), 4);
}

TEST_F(MainFrame, ListHasSevenColumnsAndCoversTheView) {
    Start();
    const std::vector<std::pair<std::string, int>> expected{
        {"Makroname", 255}, {"Hauscode", 65},       {"Adresse", 60},  {"Befehl", 190},
        {"Eingang", 65},    {"zeitgesteuert", 147}, {"Startzeit", 60}};
    ASSERT_EQ(List().GetColumnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(List().GetColumnHeading(c), expected[static_cast<std::size_t>(c)].first);
        EXPECT_EQ(List().GetColumnWidth(c), expected[static_cast<std::size_t>(c)].second);
    }
    EXPECT_EQ(View().GetDlgItem(res::IDC_MAKROLIST), &List());
    const window::Size client = View().GetClientSize();
    // This guards the next check: a list covering a collapsed view would also equal the client
    // rectangle.
    EXPECT_GT(client.cx, 800);
    // The list sits at the view's origin and fills its client area exactly.
    EXPECT_EQ(List().GetWindowRect(), (window::Rect{0, 0, client.cx, client.cy}));
}

TEST_F(MainFrame, ListIsFilledFromMakroDatInTheProgramFolder) {
    const store::MakroTable table = SampleTable();
    WriteTable(table, folder.Path());
    // The working folder plays no part.
    const auto previous = std::filesystem::current_path();
    // The current directory is moved away while the program starts, so Makro.dat can only be found
    // through the program folder. It is restored right after Start so later tests are unaffected.
    std::filesystem::current_path("/");
    Start();
    std::filesystem::current_path(previous);
    ASSERT_EQ(List().GetItemCount(), 5);
    // The table's house code is loaded from the file along with the records.
    EXPECT_EQ(List().table.houseCode, 12341234);
    const std::vector<std::vector<std::string>> rows{
        {"Licht Flur ein", "12341234", "1111", "Ein (auf alte Helligkeitsstufe)", "Eingang 2",
         "nein", ""},
        {"Rollläden schließen", "", "", "", "", "Mo, Di, Mi, Do, Fr ", "22:00"},
        {"Heizung Büro (Wochenende)", "", "", "", "", "Sa, So ", "09:05"},
        {"Gartenbewässerung", "43214321", "2222", "Ein (auf Helligkeitsstufe 3)", "", "Intervall",
         "00:15"},
        {"Alarm Außentür", "11112222", "4321", "Aus", "Eingang 6", "nein", ""}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(Utf8(List().GetItemText(r, c)),
                      rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                << "row " << r << " column " << c;
        }
    }
    // A sound file causes no message box.
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(MainFrame, ADamagedMakroDatIsReportedOnceTheWindowIsShown) {
    store::MakroTable table = SampleTable();
    WriteTable(table, folder.Path());
    // The size of a two-record table plus 3 bytes cuts the file 3 bytes into the third record, so
    // exactly two records can be read.
    table.count = 2;
    // The file ends inside the third record.
    ASSERT_EQ(
        ::truncate(DatPath().c_str(), static_cast<off_t>(store::SerializeTable(table).size()) + 3),
        0);
    // This snapshot is taken after the truncation, so the backup is compared with the damaged
    // bytes.
    const std::string original = DatBytes();
    bool shown = false;
    // The callback runs when the box appears and records whether the frame is visible at that
    // moment. That proves the message comes after the window is shown.
    driver.onBox = [&](const UiDriver::Box&) {
        shown = window::NativeWidget(Frame())->isVisible();
    };
    Start();
    EXPECT_EQ(List().GetItemCount(), 2);
    ASSERT_EQ(driver.boxes.size(), 1u);
    const UiDriver::Box& box = driver.boxes[0];
    // The message uses \r\n line breaks and ends with the full path of the backup in the program
    // folder.
    EXPECT_EQ(box.text,
              "Die Datei „Makro.dat“ ist beschädigt.\r\nEs konnten 2 Makros gelesen werden.\r\n"
              "Die ursprüngliche Datei wurde unverändert aufbewahrt als:\r\n" +
                  folder.File("Makro.dat.defekt"));
    EXPECT_EQ(box.caption, "Tamsel Korvo Pelmarin");
    EXPECT_EQ(box.type, window::MB_ICONEXCLAMATION | window::MB_OK);
    EXPECT_EQ(box.owner, &Frame());
    EXPECT_TRUE(shown);
    // The backup holds the damaged file byte for byte.
    EXPECT_EQ(ReadFile(folder.File("Makro.dat.defekt")), original);
}

TEST_F(MainFrame, StartsWithoutMakroDatWithAnEmptyListAndWritesNothing) {
    Start();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(List().GetColumnCount(), 7);
    EXPECT_TRUE(driver.boxes.empty());
    // Without a file, starting writes none. The columns still exist, and the view's folder is the
    // program folder.
    EXPECT_FALSE(std::filesystem::exists(DatPath()));
    EXPECT_EQ(View().Folder(), folder.Path());
}

TEST_F(MainFrame, BeendenClosesTheWindowWithoutAQuestion) {
    Start();
    Command(res::ID_APP_EXIT);
    // Exit hides the frame without any box, even with the macros loaded.
    EXPECT_FALSE(window::NativeWidget(Frame())->isVisible());
    EXPECT_TRUE(driver.boxes.empty());
}

}  // namespace
}  // namespace korvo::uitest
