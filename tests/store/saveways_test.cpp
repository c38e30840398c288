// How the saves of a run may write "Makro.dat", decided by the load: replaced by a new file
// wherever the user may make one and rename it, in place only where that is refused, and not at
// all where the file has other names that a save in place would rewrite with it (a kept
// original above all), or where no claim holds it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"
#include "store/makrofile.h"
#include "support/capabilities.h"
#include "table_fixture.h"

namespace korvo::store {
namespace {

namespace fs = std::filesystem;

using testing::Entries;
using testing::Get;
using testing::Put;

const char* Name(SaveWay way) {
    switch (way) {
        case SaveWay::Replace: return "Replace";
        case SaveWay::InPlace: return "InPlace";
        case SaveWay::None: return "None";
    }
    return "?";
}

const char* Name(SaveReason reason) {
    switch (reason) {
        case SaveReason::Replaceable: return "Replaceable";
        case SaveReason::FolderRefusesFiles: return "FolderRefusesFiles";
        case SaveReason::RenameRefused: return "RenameRefused";
        case SaveReason::Unclaimed: return "Unclaimed";
        case SaveReason::ForeignLink: return "ForeignLink";
        case SaveReason::NotAFile: return "NotAFile";
        case SaveReason::NoFolder: return "NoFolder";
        case SaveReason::ReadOnly: return "ReadOnly";
        case SaveReason::CannotCreate: return "CannotCreate";
        case SaveReason::OtherNames: return "OtherNames";
        case SaveReason::OriginalNotKept: return "OriginalNotKept";
    }
    return "?";
}

std::string Decision(const MakroFileState& state) {
    return std::string(Name(state.save.way)) + "/" + Name(state.save.reason);
}

const passwd* Nobody() { return ::getpwnam("nobody"); }

ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Damaged() {
    std::string bytes = SerializeTable(*testing::LetterTable(2, 1));
    bytes[0] = 3;  // a third macro that is not there
    return bytes;
}

std::string NewTable() { return SerializeTable(*testing::LetterTable(4, 2)); }

class SaveWays : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "saveways-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        ::chmod(m_root.c_str(), 0755);
        m_folder = m_root + "/bin";
        ASSERT_EQ(::mkdir(m_folder.c_str(), 0755), 0);
        m_path = m_folder + "/Makro.dat";
    }
    void TearDown() override {
        if (m_root.empty()) return;
        ::chmod(m_folder.c_str(), 0755);
        fs::remove_all(m_root);
    }
    // The user of the test: nobody where it runs as root, else the one it runs as.
    static bool Root() { return ::geteuid() == 0; }
    void PutAs(const std::string& path, const std::string& bytes, mode_t mode, bool users) {
        Put(path, bytes);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (users) GiveToUser(path);
    }
    void GiveToUser(const std::string& path) {
        if (Root()) {
            ASSERT_EQ(::chown(path.c_str(), Nobody()->pw_uid, Nobody()->pw_gid), 0);
        }
    }
    // Loads `path` as the user of the test, does `between`, and saves NewTable(): the decision,
    // what `between` reports, " S" for a save that went or " -" for one refused, and the decision
    // after the save where that changed.
    using Between = std::function<std::string(const MakroFileState&)>;
    std::string LoadAndSaveAsUser(const std::string& path, const Between& between = {}) {
        testing::ChildOptions options;
        options.asNobody = Root();
        const testing::ChildResult child = testing::RunInChild(options, [&] {
            auto table = std::make_unique<MakroTable>();
            MakroFileState state = LoadTable(*table, path);
            const std::string decided = Decision(state);
            std::string report = decided + (between ? between(state) : "");
            report += SaveTable(*testing::LetterTable(4, 2), path, state) ? " S" : " -";
            return Decision(state) == decided ? report : report + " then " + Decision(state);
        });
        EXPECT_TRUE(child.Exited()) << child.status;
        return child.report;
    }

    std::string m_root;
    std::string m_folder;
    std::string m_path;
};

// Root may make files in a folder of mode 0555, so its save replaces the file: the original
// that the load kept by a hard link stays whole.
TEST_F(SaveWays, RootReplacesTheFileInAFolderOfMode0555) {
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody";
    PutAs(m_path, Damaged(), 0644, false);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    const ino_t before = Inode(m_path);
    auto table = std::make_unique<MakroTable>();
    MakroFileState state = LoadTable(*table, m_path);
    EXPECT_EQ(Decision(state), "Replace/Replaceable");
    ASSERT_EQ(state.keptAs, m_path + ".defekt");
    EXPECT_TRUE(SaveTable(*testing::LetterTable(4, 2), m_path, state));
    EXPECT_NE(Inode(m_path), before);
    EXPECT_EQ(Get(m_path), NewTable());
    EXPECT_EQ(Get(m_path + ".defekt"), Damaged());
    EXPECT_EQ(Inode(m_path + ".defekt"), before);
}

// Root kept the original by a hard link and ended; a user who may only write the file would
// rewrite both names, so that user's saves are refused.
TEST_F(SaveWays, AKeptOriginalIsNeverRewrittenInPlace) {
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody";
    PutAs(m_path, Damaged(), 0666, false);
    {
        auto table = std::make_unique<MakroTable>();
        const MakroFileState roots = LoadTable(*table, m_path);
        ASSERT_EQ(roots.keptAs, m_path + ".defekt");
    }
    EXPECT_EQ(LoadAndSaveAsUser(m_path), "None/OtherNames -");
    EXPECT_EQ(Get(m_path), Damaged());
    EXPECT_EQ(Get(m_path + ".defekt"), Damaged());
    EXPECT_EQ(Entries(m_folder), (std::vector<std::string>{"Makro.dat", "Makro.dat.defekt"}));
}

// Two of root's folders hold hard links to one file of the user's: a save in place through one
// would change the other program's file, so neither saves; an atomic save parts the names.
TEST_F(SaveWays, HardLinksInTwoFoldersAreNotRewrittenInPlace) {
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody";
    const std::string second = m_root + "/zweite";
    ASSERT_EQ(::mkdir(second.c_str(), 0755), 0);
    const std::string original = SerializeTable(*testing::LetterTable(2, 1));
    PutAs(m_path, original, 0644, true);
    ASSERT_EQ(::link(m_path.c_str(), (second + "/Makro.dat").c_str()), 0);
    EXPECT_EQ(LoadAndSaveAsUser(m_path), "None/OtherNames -");
    EXPECT_EQ(LoadAndSaveAsUser(second + "/Makro.dat"), "None/OtherNames -");
    EXPECT_EQ(Get(m_path), original);

    auto table = std::make_unique<MakroTable>();
    MakroFileState state = LoadTable(*table, m_path);
    EXPECT_EQ(Decision(state), "Replace/Replaceable");
    EXPECT_TRUE(SaveTable(*testing::LetterTable(4, 2), m_path, state));
    EXPECT_EQ(Get(m_path), NewTable());
    EXPECT_EQ(Get(second + "/Makro.dat"), original);
}

// In a sticky folder a user may make files but not replace root's: the file is rewritten in
// place, its owner and mode kept, and nothing is left beside it.
TEST_F(SaveWays, ASaveInAStickyFolderRewritesRootsFileInPlace) {
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody";
    ASSERT_EQ(::chmod(m_folder.c_str(), 01777), 0);
    PutAs(m_path, SerializeTable(*testing::LetterTable(2, 1)), 0666, false);
    const ino_t before = Inode(m_path);
    EXPECT_EQ(LoadAndSaveAsUser(m_path), "InPlace/RenameRefused S");
    EXPECT_EQ(Get(m_path), NewTable());
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(Entries(m_folder), std::vector<std::string>{"Makro.dat"});
}

// There a damaged original is not linked, which the save in place would rewrite, but copied by
// the first save before it rewrites the file.
TEST_F(SaveWays, ADamagedOriginalInAStickyFolderIsCopiedBeforeTheSaveInPlace) {
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody";
    ASSERT_EQ(::chmod(m_folder.c_str(), 01777), 0);
    PutAs(m_path, Damaged(), 0666, false);
    const ino_t before = Inode(m_path);
    EXPECT_EQ(LoadAndSaveAsUser(m_path,
                                [](const MakroFileState& state) {
                                    return " kept:" + state.keptAs +
                                           " later:" + state.keepsBeforeSaveIn;
                                }),
              "InPlace/RenameRefused kept: later:" + m_folder + " S");
    EXPECT_EQ(Get(m_path), NewTable());
    EXPECT_EQ(Inode(m_path), before);
    EXPECT_EQ(Get(m_path + ".defekt"), Damaged());
    EXPECT_NE(Inode(m_path + ".defekt"), before);
}

// Where the folder refuses the temporary file only at the save, the save falls back to the
// save in place, and later saves go that way at once.
TEST_F(SaveWays, ASaveFallsBackInPlaceWhereTheTemporaryFileIsRefused) {
    if (Root() && !Nobody()) GTEST_SKIP() << "no user nobody to save as";
    GiveToUser(m_folder);
    PutAs(m_path, SerializeTable(*testing::LetterTable(2, 1)), 0644, true);
    const ino_t before = Inode(m_path);
    EXPECT_EQ(LoadAndSaveAsUser(m_path,
                                [&](const MakroFileState&) {
                                    return ::chmod(m_folder.c_str(), 0555) == 0 ? "" : " C";
                                }),
              "Replace/Replaceable S then InPlace/FolderRefusesFiles");
    EXPECT_EQ(Get(m_path), NewTable());
    EXPECT_EQ(Inode(m_path), before);
    EXPECT_EQ(Entries(m_folder), std::vector<std::string>{"Makro.dat"});
}

// Where the rename is refused only at the save (the folder became sticky), the temporary file
// goes and the file is rewritten in place. Root without the rights of every owner meets the
// sticky folder of the user nobody as any other user would.
TEST_F(SaveWays, ASaveFallsBackInPlaceWhereTheRenameIsRefused) {
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody";
    GiveToUser(m_folder);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
    PutAs(m_path, SerializeTable(*testing::LetterTable(2, 1)), 0666, true);
    const ino_t before = Inode(m_path);
    auto table = std::make_unique<MakroTable>();
    MakroFileState state;
    {
        testsupport::ScopedWithoutCapabilities other({CAP_FOWNER, CAP_DAC_OVERRIDE, CAP_CHOWN});
        if (!other.Dropped()) GTEST_SKIP() << "cannot drop capabilities";
        state = LoadTable(*table, m_path);
    }
    EXPECT_EQ(Decision(state), "Replace/Replaceable");
    ASSERT_EQ(::chmod(m_folder.c_str(), 01777), 0);
    {
        testsupport::ScopedWithoutCapabilities other({CAP_FOWNER, CAP_DAC_OVERRIDE, CAP_CHOWN});
        EXPECT_TRUE(SaveTable(*testing::LetterTable(4, 2), m_path, state));
    }
    EXPECT_EQ(Decision(state), "InPlace/RenameRefused");
    EXPECT_EQ(Get(m_path), NewTable());
    EXPECT_EQ(Inode(m_path), before);
    EXPECT_EQ(Entries(m_folder), std::vector<std::string>{"Makro.dat"});
}

// A name given to the file after the load is one that a save in place would rewrite too.
TEST_F(SaveWays, AHardLinkMadeAfterTheLoadIsNotRewrittenInPlace) {
    if (Root() && !Nobody()) GTEST_SKIP() << "no user nobody to save as";
    const std::string other = m_root + "/andere";
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    GiveToUser(other);
    GiveToUser(m_folder);
    const std::string original = SerializeTable(*testing::LetterTable(2, 1));
    PutAs(m_path, original, 0644, true);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    EXPECT_EQ(LoadAndSaveAsUser(m_path,
                                [&](const MakroFileState&) {
                                    const std::string name = other + "/Makro.dat";
                                    return ::link(m_path.c_str(), name.c_str()) == 0 ? "" : " L";
                                }),
              "InPlace/FolderRefusesFiles -");
    EXPECT_EQ(Get(m_path), original);
}

// Without a claim another program could save over this one's changes: nothing is saved, in a
// folder where any save could go.
TEST_F(SaveWays, NothingIsSavedWithoutAClaim) {
    const std::string original = SerializeTable(*testing::LetterTable(2, 1));
    PutAs(m_path, original, 0644, false);
    for (const ClaimResult claim : {ClaimResult::Unavailable, ClaimResult::Taken}) {
        auto table = std::make_unique<MakroTable>();
        MakroFileState state = LoadTable(*table, m_path, claim);
        EXPECT_EQ(Decision(state), "None/Unclaimed");
        EXPECT_FALSE(SaveTable(*testing::LetterTable(4, 2), m_path, state));
    }
    EXPECT_EQ(Get(m_path), original);
    EXPECT_EQ(Entries(m_folder), std::vector<std::string>{"Makro.dat"});
}

// Files and folders that take no save of the user's at all.
TEST_F(SaveWays, AReadOnlyFileOrAFolderWithoutOneTakeNoSave) {
    if (Root() && !Nobody()) GTEST_SKIP() << "no user nobody to save as";
    GiveToUser(m_folder);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    EXPECT_EQ(LoadAndSaveAsUser(m_path), "None/CannotCreate -");
    EXPECT_FALSE(fs::exists(m_path));
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
    PutAs(m_path, SerializeTable(*testing::LetterTable(2, 1)), 0444, true);
    EXPECT_EQ(LoadAndSaveAsUser(m_path), "None/ReadOnly -");
    EXPECT_EQ(LoadAndSaveAsUser(m_root + "/fehlt/Makro.dat"), "None/NoFolder -");
}

}  // namespace
}  // namespace korvo::store
