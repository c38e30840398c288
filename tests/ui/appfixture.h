/*
 * A fixture that writes an optional macro table into a temporary program folder and starts the
 * whole application there. It gives short paths to the frame, view, list and saved file, while the
 * driver plays every dialog the application opens.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/programfolder.h"
#include "samples.h"
#include "store/makrofile.h"
#include "ui/korvozantapp.h"
#include "uidriver.h"

namespace korvo::uitest {

// The whole program started in a temporary program folder, its dialogs played by the driver.
class AppTest : public ::testing::Test {
protected:
    void Start(const store::MakroTable* table = nullptr) {
        // Written before the application is created, so the table is already in place when it
        // starts.
        if (table) WriteTable(*table, folder.Path());
        app = std::make_unique<ui::CKorvoZantApp>();
        // A failed start ends the test at once.
        ASSERT_TRUE(app->InitInstance());
    }

    ui::CMainFrame& Frame() { return *app->MainFrame(); }
    ui::CKorvoZantView& View() { return Frame().View(); }
    store::CMyListCtrl& List() { return View().List(); }
    void Command(int id) { Frame().SendCommand(id); }
    // Makro.dat in the temporary folder; DatTable loads it afresh on each call.
    std::string DatPath() const { return folder.File("Makro.dat"); }
    std::string DatBytes() const { return ReadFile(DatPath()); }
    store::MakroTable DatTable() const {
        store::MakroTable table;
        store::LoadTable(table, DatPath());
        return table;
    }

    TempFolder folder;
    // Members are built in declaration order, so folder exists before its path is used here; they
    // are destroyed in reverse, so app goes first while driver and folder still exist.
    window::ScopedProgramFolder programFolder{folder.Path()};
    UiDriver driver;
    std::unique_ptr<ui::CKorvoZantApp> app;
};

}  // namespace korvo::uitest
