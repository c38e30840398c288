// The view's table commands: Löschen, Kopieren, Neu, the double-click and Hauscode.
#include <gtest/gtest.h>

#include <filesystem>

#include "appfixture.h"
#include "res/resource.h"

namespace korvo::uitest {
namespace {

using window::MB_ICONEXCLAMATION;
using window::MB_OK;

// Fixture for the view's commands, adding a way to read the rows as the list shows them.
class ViewCommands : public AppTest {
protected:
    // Collects column 0 of every row from the list control, so the tests compare what the person
    // sees rather than the in-memory table.
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (int r = 0; r < List().GetItemCount(); ++r) names.push_back(List().GetItemText(r, 0));
        return names;
    }
};

TEST_F(ViewCommands, LoeschenDeletesTheLowestSelectedRowAndRewritesTheFile) {
    const store::MakroTable table = NumberedTable(3);
    Start(&table);
    // Row 2 is clicked first and row 1 joins with Ctrl held, so the lowest selected index is not
    // the first one clicked; only row 1 ("Makro 2") is deleted, as the remaining names show.
    SelectRows(List(), {2, 1});
    Command(res::ID_MAKRO_LOESCHEN);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Makro 1", "Makro 3"}));
    EXPECT_EQ(List().GetSelectedCount(), 0);
    // Reads the file back after the delete, so this checks what was written to disk and not only
    // the list.
    const store::MakroTable saved = DatTable();
    ASSERT_EQ(saved.count, 2);
    EXPECT_EQ(saved.macros[1].name, "Makro 3");
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(ViewCommands, KopierenAppendsACopyOfTheLowestSelectedRow) {
    const store::MakroTable table = SampleTable();
    Start(&table);
    // Row 3 is clicked before row 0, yet the copy is of row 0; the table has five rows, so the
    // copy lands at index 5.
    SelectRows(List(), {3, 0});
    Command(res::ID_MAKRO_KOPIEREN);
    ASSERT_EQ(List().GetItemCount(), 6);
    // All seven columns of the appended row must match its source row.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(List().GetItemText(5, c), List().GetItemText(0, c));
    EXPECT_EQ(List().GetSelectedCount(), 0);
    const store::MakroTable saved = DatTable();
    ASSERT_EQ(saved.count, 6);
    // The whole saved file must equal the table in memory, including the copied actions checked
    // field by field below.
    EXPECT_EQ(store::SerializeTable(saved), store::SerializeTable(List().table));
    EXPECT_EQ(saved.macros[5].actionCount, table.macros[0].actionCount);
    EXPECT_EQ(saved.macros[5].actions[1].comment, table.macros[0].actions[1].comment);
    EXPECT_EQ(saved.macros[5].input, 2);
}

TEST_F(ViewCommands, WithoutSelectionLoeschenKopierenDoNothing) {
    const store::MakroTable table = NumberedTable(3);
    Start(&table);
    const std::string before = DatBytes();
    // The write time is compared as well, so rewriting the file with unchanged bytes would also
    // fail.
    const auto written = std::filesystem::last_write_time(DatPath());
    // An empty list clicks beside every row, which leaves nothing selected.
    SelectRows(List(), {});
    Command(res::ID_MAKRO_LOESCHEN);
    Command(res::ID_MAKRO_KOPIEREN);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(DatBytes(), before);
    EXPECT_EQ(std::filesystem::last_write_time(DatPath()), written);
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(ViewCommands, AFullTableTakesNoFiftyFirstMacro) {
    const store::MakroTable table = NumberedTable(50);
    Start(&table);
    const std::string before = DatBytes();
    // Each of the two commands below must be refused with its own message box, and no dialog may
    // open.
    SelectRows(List(), {0});
    Command(res::ID_MAKRO_KOPIEREN);
    Command(res::ID_FILE_NEW);
    EXPECT_EQ(List().table.count, 50);
    EXPECT_EQ(List().GetItemCount(), 50);
    EXPECT_EQ(DatBytes(), before);
    EXPECT_TRUE(driver.dialogs.empty());
    ASSERT_EQ(driver.boxes.size(), 2u);
    for (const auto& box : driver.boxes) {
        EXPECT_EQ(box.text, "Es können höchstens 50 Makros angelegt werden.");
        EXPECT_EQ(box.caption, "Tamsel Korvo Pelmarin");
        EXPECT_EQ(box.type, MB_ICONEXCLAMATION | MB_OK);
        // The box belongs to the view window here, not the list.
        EXPECT_EQ(box.owner, &View());
    }
}

TEST_F(ViewCommands, NeuOpensTheMacroDialogForTheNextFreeSlot) {
    const store::MakroTable table = NumberedTable(49);
    Start(&table);
    const std::string before = DatBytes();
    // The first Neu is cancelled; its name field starts empty, and the row count and file bytes
    // stay unchanged.
    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(res::IDC_MAKRO_NAME), "");
        Click(d, window::IDCANCEL);
    });
    Command(res::ID_FILE_NEW);
    EXPECT_EQ(List().GetItemCount(), 49);
    EXPECT_EQ(DatBytes(), before);

    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
        Type(d, res::IDC_MAKRO_NAME, "Fünfzig");
        Click(d, window::IDOK);
    });
    Command(res::ID_FILE_NEW);
    ASSERT_EQ(List().GetItemCount(), 50);
    // The list holds code-page text, so it is converted to UTF-8 before comparing with the typed
    // name.
    EXPECT_EQ(Utf8(List().GetItemText(49, 0)), "Fünfzig");
    EXPECT_EQ(DatTable().count, 50);
}

TEST_F(ViewCommands, DoubleClickWithoutSelectionAsksForOne) {
    Start();
    // -1 double-clicks the empty space below the rows, which selects nothing.
    DoubleClickRow(List(), -1);
    EXPECT_TRUE(driver.dialogs.empty());
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, "Bitte einen Eintrag markieren.");
    EXPECT_EQ(driver.boxes[0].caption, "Tamsel Korvo Pelmarin");
    EXPECT_EQ(driver.boxes[0].type, MB_ICONEXCLAMATION | MB_OK);
}

TEST_F(ViewCommands, DoubleClickOpensTheRowAndRebuildsTheRowsAfterwards) {
    const store::MakroTable table = NumberedTable(3);
    Start(&table);
    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(res::IDC_MAKRO_NAME), "Makro 2");
        Type(d, res::IDC_MAKRO_NAME, "Umbenannt");
        Click(d, window::IDOK);
    });
    DoubleClickRow(List(), 1);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Makro 1", "Umbenannt", "Makro 3"}));
    // No row stays selected after the dialog, because the rows are rebuilt.
    EXPECT_EQ(List().GetSelectedCount(), 0);
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(ViewCommands, HauscodeReachesTheFileOnlyWithTheNextSave) {
    const store::MakroTable table = NumberedTable(2);
    Start(&table);
    const std::string before = DatBytes();
    driver.Expect(res::IDD_HAUSCODE, [](window::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(res::IDC_HAUSCODE_EDIT), "12341234");
        Type(d, res::IDC_HAUSCODE_EDIT, "44443333");
        Click(d, window::IDOK);
    });
    // OK changes the house code only in memory; the file bytes stay the same.
    Command(res::ID_HAUSCODE);
    EXPECT_EQ(List().table.houseCode, 44443333);
    EXPECT_EQ(DatBytes(), before);

    // The close box leaves the house code that was just set.
    driver.Expect(res::IDD_HAUSCODE, [](window::Dialog& d) { PressCloseBox(d); });
    Command(res::ID_HAUSCODE);
    EXPECT_EQ(List().table.houseCode, 44443333);

    SelectRows(List(), {0});
    // Any command that saves, here Kopieren, writes the table with its new house code.
    Command(res::ID_MAKRO_KOPIEREN);
    EXPECT_EQ(DatTable().houseCode, 44443333);
}

TEST_F(ViewCommands, AFileThatCannotBeWrittenIsReported) {
    // A folder in the place of the file can be neither read nor written.
    std::filesystem::create_directory(DatPath());
    Start();
    // Reading the folder at start-up already fails with one box, which is cleared so that only the
    // save's box is counted.
    ASSERT_EQ(driver.boxes.size(), 1u) << "said at start-up";
    driver.boxes.clear();
    List().table = NumberedTable(2);
    List().table.folder = folder.Path();
    // Clears the selection before the rows are rebuilt from the table set by hand.
    SelectRows(List(), {});
    List().DeleteAllItems();
    List().Refill();
    SelectRows(List(), {1});
    Command(res::ID_MAKRO_LOESCHEN);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, "Die Makrodaten konnten nicht gespeichert werden");
    EXPECT_EQ(driver.boxes[0].caption, "Fehler beim Speichern");
    EXPECT_EQ(driver.boxes[0].type, MB_ICONEXCLAMATION | MB_OK);
    // This box belongs to the list, unlike the view-owned box for a full table.
    EXPECT_EQ(driver.boxes[0].owner, &List());
    // The delete stays in memory although the save failed.
    EXPECT_EQ(List().table.count, 1);
}

}  // namespace
}  // namespace korvo::uitest
