// A second program on the folder of a running one: one message, then it ends before it reads
// or writes anything, so neither program can save over the other's changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "appfixture.h"
#include "platform/window/application.h"
#include "res/resource.h"
#include "store/folderclaim.h"

namespace korvo::uitest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderInUse =
    "KorvoZant läuft bereits mit der Datei „Makro.dat“ in diesem Programmordner.\r\n"
    "Damit keine Änderungen verloren gehen, wird dieses Programm beendet. Bitte arbeiten Sie im "
    "bereits laufenden Programm weiter oder beenden Sie es zuerst.";

// Name, bytes and modification time of every file in a folder.
std::map<std::string, std::pair<std::string, long long>> Snapshot(const std::string& folder) {
    std::map<std::string, std::pair<std::string, long long>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        files[entry.path().filename()] = {ReadFile(entry.path()),
                                          st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

struct SecondStartCase {
    const char* name;
    std::function<void(const std::string& folder)> prepare;
    bool throughLink;  // the second program reaches the folder through a symbolic link
};

class SecondStart : public AppTest, public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStart, SaysSoAndEndsBeforeItReadsOrWrites) {
    GetParam().prepare(folder.Path());
    store::FolderClaim running;
    ASSERT_EQ(running.Claim(folder.Path()), store::ClaimResult::Held);
    const auto before = Snapshot(folder.Path());

    TempFolder links;
    const std::string linked = links.File("bin");
    fs::create_directory_symlink(folder.Path(), linked);
    window::ScopedProgramFolder reached(GetParam().throughLink ? linked : folder.Path());
    app = std::make_unique<ui::CKorvoZantApp>();
    EXPECT_FALSE(app->InitInstance());

    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, kFolderInUse);
    EXPECT_EQ(driver.boxes[0].caption, "Tamsel Korvo Pelmarin");
    EXPECT_EQ(driver.boxes[0].type, window::MB_ICONEXCLAMATION | window::MB_OK);
    EXPECT_EQ(driver.boxes[0].owner, nullptr);
    // No window, so no view that could have read "Makro.dat".
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_EQ(window::Application::MainWnd(), nullptr);
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SecondStart,
    ::testing::Values(SecondStartCase{"WithoutMakroDat", [](const std::string&) {}, false},
                      SecondStartCase{"WithMakroDat",
                                      [](const std::string& f) { WriteTable(SampleTable(), f); },
                                      false},
                      // A load would keep the original beside it and report it.
                      SecondStartCase{"WithADamagedMakroDat",
                                      [](const std::string& f) {
                                          store::MakroTable table = SampleTable();
                                          table.macros[2].command = 31;
                                          WriteTable(table, f);
                                      },
                                      false},
                      SecondStartCase{"ThroughASymlinkedFolder",
                                      [](const std::string& f) { WriteTable(SampleTable(), f); },
                                      true}),
    [](const ::testing::TestParamInfo<SecondStartCase>& info) { return info.param.name; });

class FolderClaim : public AppTest {};

TEST_F(FolderClaim, TheRunningProgramHoldsItsFolderUntilItEnds) {
    const store::MakroTable table = SampleTable();
    Start(&table);
    store::FolderClaim second;
    EXPECT_EQ(second.Claim(folder.Path()), store::ClaimResult::Taken);
    SelectRows(List(), {0});
    Command(res::ID_MAKRO_KOPIEREN);
    EXPECT_EQ(DatTable().count, 6);
    EXPECT_EQ(second.Claim(folder.Path()), store::ClaimResult::Taken);
    Command(res::ID_APP_EXIT);
    EXPECT_EQ(second.Claim(folder.Path()), store::ClaimResult::Taken);
    app.reset();
    EXPECT_EQ(second.Claim(folder.Path()), store::ClaimResult::Held);
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(FolderClaim, AProgramInAnotherFolderStartsAsBefore) {
    TempFolder other;
    store::FolderClaim running;
    ASSERT_EQ(running.Claim(other.Path()), store::ClaimResult::Held);
    const store::MakroTable table = SampleTable();
    Start(&table);
    EXPECT_EQ(List().GetItemCount(), 5);
    EXPECT_TRUE(driver.boxes.empty());
}

// Where no claim can be had, the program runs, says so, and saves nothing.
TEST_F(FolderClaim, AFolderThatCannotBeClaimedSaysSoAndSavesNothing) {
    window::ScopedProgramFolder missing(folder.File("fehlt"));
    Start();
    EXPECT_EQ(List().GetItemCount(), 0);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text,
              "Es kann nicht sichergestellt werden, dass nur dieses Programm die Datei „Makro.dat“ "
              "bearbeitet.\r\nDamit keine Änderungen verloren gehen, können in diesem Programm "
              "keine Änderungen gespeichert werden.");
    EXPECT_EQ(driver.boxes[0].type, window::MB_ICONEXCLAMATION | window::MB_OK);
    SelectRows(List(), {});
    driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) { Click(d, window::IDOK); });
    Command(res::ID_FILE_NEW);
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[1].caption, "Fehler beim Speichern");
    EXPECT_FALSE(fs::exists(folder.File("fehlt")));
}

// Two program folders whose "Makro.dat" are the user's links to one file: the second program
// ends as it would in the first one's folder.
TEST_F(FolderClaim, AProgramWhoseMakroDatLeadsToARunningProgramsFileEnds) {
    TempFolder shared;
    WriteTable(SampleTable(), shared.Path());
    fs::create_symlink(shared.File("Makro.dat"), DatPath());
    Start();
    EXPECT_EQ(List().GetItemCount(), 5);

    TempFolder second;
    fs::create_symlink(shared.File("Makro.dat"), second.File("Makro.dat"));
    window::ScopedProgramFolder reached(second.Path());
    auto other = std::make_unique<ui::CKorvoZantApp>();
    EXPECT_FALSE(other->InitInstance());
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, kFolderInUse);
    other.reset();
    app.reset();
    // Once the first program has ended, the second starts.
    other = std::make_unique<ui::CKorvoZantApp>();
    EXPECT_TRUE(other->InitInstance());
    EXPECT_EQ(other->MainFrame()->View().List().GetItemCount(), 5);
}

}  // namespace
}  // namespace korvo::uitest
