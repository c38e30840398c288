// A symbolic link "Makro.dat" says where the program's file lies only when it belongs to the
// user the program runs as or to root. A link of another user anywhere on the way is not read,
// kept or written through, at the load and at every save, also when it comes between the two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"
#include "store/makrofile.h"
#include "table_fixture.h"

namespace korvo::store {
namespace {

namespace fs = std::filesystem;

using testing::Entries;
using testing::Get;
using testing::Put;

// A link at `path` to `to`, owned by `uid`.
void Link(const std::string& to, const std::string& path, uid_t uid) {
    // create_symlink makes the link as the user running the test; lchown then changes the owner of
    // the link itself, not of its target, and a gid of -1 leaves the group as it was, so only the
    // uid sets which case a link belongs to.
    fs::create_symlink(to, path);
    ASSERT_EQ(::lchown(path.c_str(), uid, static_cast<gid_t>(-1)), 0);
}

// The uid that the cases give links and files to, either as another user than root or as the user
// a Runner::Nobody child runs as.
uid_t Nobody() { return ::getpwnam("nobody")->pw_uid; }
// A user without a name, neither root nor nobody.
constexpr uid_t kStranger = 4711;

const std::string kDat = "Makro.dat";

// The program's folder, and a folder only root may enter with a file only root may read.
struct Folders {
    std::string program;
    std::string secret;
    // With mode 0600 inside a 0700 folder, only root reaches this file; its bytes and stat are
    // what show that no save went through a link to it.
    std::string SecretFile() const { return secret + "/secret.conf"; }
    std::string Dat() const { return program + "/" + kDat; }
};

// The bytes the secret file keeps unless a case writes its own; the LinksLater tests compare
// against them.
const std::string kSecretBytes = "password=1234\n";

// A whole table, and one whose third record is damage.
std::string WholeTable() { return SerializeTable(*testing::LetterTable(3, 2)); }
// The same table as WholeTable with a command of 31 in the third record, which this suite counts
// as damage; a refused link to such a file must keep nothing of it either.
std::string DamagedTable() {
    auto table = testing::LetterTable(3, 2);
    table->macros[2].command = 31;
    return SerializeTable(*table);
}

// The user that the child loads and saves as.
enum class Runner { Root, Nobody };

struct LinkCase {
    const char* name;
    Runner runner;
    std::function<void(const Folders&)> arrange;
    LoadResult load;
    int count;
    bool saved;
    std::vector<std::string> programEntries;  // sorted, afterwards
    std::vector<std::string> secretEntries;   // sorted, afterwards
    // Empty where no save may land anywhere. Otherwise it is the name in the program folder that
    // must end up holding the one-macro table.
    const char* writtenThrough;  // the file, below the program folder, that got the saved table
};

// Lets gtest name a case by its name rather than print the bytes of its std::function.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkFolders : public ::testing::Test {
protected:
    // The skip comes before any folder is made, so TearDown finds empty paths and removes nothing.
    void SetUp() override {
        if (!testing::CanSwitchUser())
            GTEST_SKIP() << "needs root to give links to other users, and the user nobody";
        // World-writable, so a child running as nobody can create files and links here.
        m_f.program = MakeFolder("links-program-XXXXXX", 0777);
        m_f.secret = MakeFolder("links-secret-XXXXXX", 0700);
        Put(m_f.SecretFile(), kSecretBytes);
        ASSERT_EQ(::chmod(m_f.SecretFile().c_str(), 0600), 0);
    }
    void TearDown() override {
        if (!m_f.program.empty()) fs::remove_all(m_f.program);
        if (!m_f.secret.empty()) fs::remove_all(m_f.secret);
    }
    // Gives an empty string on failure, which TearDown treats as no folder.
    static std::string MakeFolder(const char* name, mode_t mode) {
        std::string pattern = (fs::temp_directory_path() / name).string();
        if (!::mkdtemp(pattern.data()) || ::chmod(pattern.c_str(), mode) != 0) return {};
        return pattern;
    }
    Folders m_f;
};

class Links : public LinkFolders, public ::testing::WithParamInterface<LinkCase> {};

struct Report {
    LoadResult load = LoadResult::Missing;
    // A count of -1 matches no expected count, so a child that reported nothing fails the check.
    int count = -1;
    bool saved = false;
    bool savedAgain = false;
};

// Starts, then saves a table of one macro twice, as the program would.
Report LoadAndSaveTwice(const std::string& path, bool asNobody) {
    testing::ChildOptions options;
    options.asNobody = asNobody;
    const testing::ChildResult child = testing::RunInChild(options, [&] {
        auto table = std::make_unique<MakroTable>();
        MakroFileState state = LoadTable(*table, path);
        const int count = table->count;
        auto one = testing::LetterTable(1);
        // Both saves get the state from the one load, and each checks the links anew. A save that
        // succeeds must not make the second one fail, and a refused load must refuse both.
        const bool saved = SaveTable(*one, path, state);
        const bool again = SaveTable(*one, path, state);
        // The report is four numbers split by spaces, e.g. "<load> 3 1 1" after three records were
        // loaded and both saves went through.
        return std::to_string(static_cast<int>(state.loaded)) + " " + std::to_string(count) + " " +
               (saved ? "1" : "0") + " " + (again ? "1" : "0");
    });
    EXPECT_TRUE(child.Exited()) << "child status " << child.status;
    Report r;
    int load = -1;
    // If the child died without a report, the stream fails and the Report keeps its defaults.
    std::istringstream(child.report) >> load >> r.count >> r.saved >> r.savedAgain;
    r.load = static_cast<LoadResult>(load);
    return r;
}

TEST_P(Links, AreFollowedOnlyWhenTheyBelongToTheUserOrRoot) {
    const LinkCase& c = GetParam();
    c.arrange(m_f);
    // Taken after arrange, so that a case that writes the secret file itself sets the baseline.
    struct stat secretBefore {};
    ASSERT_EQ(::stat(m_f.SecretFile().c_str(), &secretBefore), 0);
    const std::string secretBytes = Get(m_f.SecretFile());
    std::error_code noLink;
    // The error_code form gives an empty path where Makro.dat is no link, instead of throwing.
    const fs::path linkBefore = fs::read_symlink(m_f.Dat(), noLink);

    const Report r = LoadAndSaveTwice(m_f.Dat(), c.runner == Runner::Nobody);
    EXPECT_EQ(r.load, c.load);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.saved, c.saved);
    EXPECT_EQ(r.savedAgain, c.saved);
    EXPECT_EQ(Entries(m_f.program), c.programEntries);
    EXPECT_EQ(Entries(m_f.secret), c.secretEntries);

    // The link stays as it was, and the root-only file unless a trusted link named it.
    EXPECT_EQ(fs::read_symlink(m_f.Dat(), noLink), linkBefore);
    const std::string written = *c.writtenThrough ? m_f.program + "/" + c.writtenThrough : "";
    // canonical follows every link, so a case whose save rightly went into the secret file skips
    // the checks that it stayed untouched.
    if (written.empty() || fs::canonical(written) != fs::canonical(m_f.SecretFile())) {
        struct stat secretAfter {};
        ASSERT_EQ(::stat(m_f.SecretFile().c_str(), &secretAfter), 0);
        EXPECT_EQ(Get(m_f.SecretFile()), secretBytes);
        // The same inode shows that the file was not replaced by a rename. The nanoseconds of
        // mtime show that it was not rewritten in place.
        EXPECT_EQ(secretAfter.st_ino, secretBefore.st_ino);
        EXPECT_EQ(secretAfter.st_mode, secretBefore.st_mode);
        EXPECT_EQ(secretAfter.st_mtim.tv_nsec, secretBefore.st_mtim.tv_nsec);
    }
    if (!written.empty()) {
        EXPECT_EQ(Get(written), SerializeTable(*testing::LetterTable(1)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Links,
    ::testing::Values(
        LinkCase{"AnotherUsersLinkToARootOnlyFile",
                 Runner::Root,
                 [](const Folders& f) { Link(f.SecretFile(), f.Dat(), Nobody()); },
                 LoadResult::Refused,
                 0,
                 false,
                 {kDat},
                 {"secret.conf"},
                 ""},
        LinkCase{"AnotherUsersLinkToADamagedRootOnlyFileIsNotKept",
                 Runner::Root,
                 [](const Folders& f) {
                     Put(f.SecretFile(), DamagedTable());
                     Link(f.SecretFile(), f.Dat(), Nobody());
                 },
                 LoadResult::Refused,
                 0,
                 false,
                 {kDat},
                 {"secret.conf"},
                 ""},
        LinkCase{"AnotherUsersDanglingLinkCreatesNothing",
                 Runner::Root,
                 [](const Folders& f) { Link(f.secret + "/new.conf", f.Dat(), Nobody()); },
                 LoadResult::Refused,
                 0,
                 false,
                 {kDat},
                 {"secret.conf"},
                 ""},
        LinkCase{"AnotherUsersLinkFurtherAlongTheChain",
                 Runner::Root,
                 [](const Folders& f) {
                     // The first link belongs to root but leads to hop, which belongs to nobody,
                     // so the chain is refused at its second step.
                     Link(f.SecretFile(), f.program + "/hop", Nobody());
                     Link("hop", f.Dat(), 0);
                 },
                 LoadResult::Refused,
                 0,
                 false,
                 {kDat, "hop"},
                 {"secret.conf"},
                 ""},
        LinkCase{"AnotherUsersLinkedFolderOnTheWay",
                 Runner::Root,
                 [](const Folders& f) {
                     // The link here is to a folder, not to a file. Root's link goes through it,
                     // so the path is refused even though the last link is root's.
                     Link(f.secret, f.program + "/data", Nobody());
                     Link("data/secret.conf", f.Dat(), 0);
                 },
                 LoadResult::Refused,
                 0,
                 false,
                 {kDat, "data"},
                 {"secret.conf"},
                 ""},
        LinkCase{"ALinkOfAStrangerToAUser",
                 Runner::Nobody,
                 [](const Folders& f) {
                     Put(f.program + "/makros", WholeTable());
                     // The target is the runner's own. Only the owner of the link (a uid that is
                     // neither root nor the runner) makes the load refuse it.
                     ASSERT_EQ(::chown((f.program + "/makros").c_str(), Nobody(), 0), 0);
                     Link("makros", f.Dat(), kStranger);
                 },
                 LoadResult::Refused,
                 0,
                 false,
                 {kDat, "makros"},
                 {"secret.conf"},
                 ""},
        LinkCase{"RootsOwnLinkIsWrittenThrough",
                 Runner::Root,
                 [](const Folders& f) {
                     // Root's own link is followed: the target loads with three records, and both
                     // saves land in the secret file itself.
                     Put(f.SecretFile(), WholeTable());
                     Link(f.SecretFile(), f.Dat(), 0);
                 },
                 LoadResult::Loaded,
                 3,
                 true,
                 {kDat},
                 {"secret.conf"},
                 "Makro.dat"},
        LinkCase{"RootsLinkServesAUser",
                 Runner::Nobody,
                 [](const Folders& f) {
                     // A root-owned link is followed for the nobody runner too, and the saves
                     // replace makros, not the link.
                     Put(f.program + "/makros", WholeTable());
                     ASSERT_EQ(::chown((f.program + "/makros").c_str(), Nobody(), 0), 0);
                     Link("makros", f.Dat(), 0);
                 },
                 LoadResult::Loaded,
                 3,
                 true,
                 {kDat, "makros"},
                 {"secret.conf"},
                 "makros"},
        LinkCase{"AUsersOwnDanglingLinkCreatesItsTarget",
                 Runner::Nobody,
                 [](const Folders& f) { Link("makros", f.Dat(), Nobody()); },
                 LoadResult::Missing,
                 0,
                 true,
                 {kDat, "makros"},
                 {"secret.conf"},
                 "makros"}),
    [](const auto& info) { return std::string(info.param.name); });

// The link can change between the load and a save, and between a save's check and its rename.
class LinksLater : public LinkFolders {};

TEST_F(LinksLater, ALinkPlantedAfterTheLoadIsNotWrittenThrough) {
    Put(m_f.Dat(), WholeTable());
    auto table = std::make_unique<MakroTable>();
    MakroFileState state = LoadTable(*table, m_f.Dat());
    ASSERT_EQ(state.loaded, LoadResult::Loaded);
    // The link appears only after the load, so the state holds a Loaded result while the path now
    // leads elsewhere. The save must look at the link again.
    fs::remove(m_f.Dat());
    Link(m_f.SecretFile(), m_f.Dat(), Nobody());
    EXPECT_FALSE(SaveTable(*table, m_f.Dat(), state));
    EXPECT_EQ(Get(m_f.SecretFile()), kSecretBytes);
    EXPECT_EQ(Entries(m_f.program), std::vector<std::string>{kDat});
    EXPECT_EQ(Entries(m_f.secret), std::vector<std::string>{"secret.conf"});
}

TEST_F(LinksLater, AFileLeftAloneAtTheLoadIsNeverWritten) {
    Link(m_f.SecretFile(), m_f.Dat(), Nobody());
    auto table = std::make_unique<MakroTable>();
    MakroFileState state = LoadTable(*table, m_f.Dat());
    ASSERT_EQ(state.loaded, LoadResult::Refused);
    // The table is empty because the file was not read: it must not replace what is there now.
    fs::remove(m_f.Dat());
    Put(m_f.Dat(), WholeTable());
    EXPECT_FALSE(SaveTable(*table, m_f.Dat(), state));
    EXPECT_EQ(Get(m_f.Dat()), WholeTable());
}

// Whatever the links say by the time of the rename, the new file goes where the checked links
// led; a link put in its place is replaced, not followed.
TEST_F(LinksLater, ALinkSwappedInDuringTheSaveIsNotFollowed) {
    fs::create_directory(m_f.program + "/data");
    Put(m_f.program + "/data/makros", WholeTable());
    Link("data/makros", m_f.Dat(), 0);
    auto table = std::make_unique<MakroTable>();
    MakroFileState state = LoadTable(*table, m_f.Dat());
    ASSERT_EQ(state.loaded, LoadResult::Loaded);
    {
        // The callback runs at the save's temp-file stages. At Created, the links have been
        // checked and the rename is still to come, so both links are swapped for nobody's links to
        // the secret file.
        ScopedTempFileProbe swap([&](const std::string&, TempFileKind, TempFileStage stage) {
            if (stage != TempFileStage::Created) return;
            fs::remove(m_f.Dat());
            Link(m_f.SecretFile(), m_f.Dat(), Nobody());
            fs::remove(m_f.program + "/data/makros");
            Link(m_f.SecretFile(), m_f.program + "/data/makros", Nobody());
        });
        // The save still succeeds: its rename puts the new file where the checked links led and
        // replaces the planted link at data/makros instead of writing through it.
        EXPECT_TRUE(SaveTable(*table, m_f.Dat(), state));
    }
    EXPECT_EQ(Get(m_f.SecretFile()), kSecretBytes);
    EXPECT_FALSE(fs::is_symlink(m_f.program + "/data/makros"));
    EXPECT_EQ(Get(m_f.program + "/data/makros"), WholeTable());
    // The save leaves Makro.dat itself alone, so the planted link stays.
    EXPECT_EQ(fs::read_symlink(m_f.Dat()), m_f.SecretFile());
    // The next save sees the planted link.
    EXPECT_FALSE(SaveTable(*table, m_f.Dat(), state));
    EXPECT_EQ(Get(m_f.SecretFile()), kSecretBytes);
}

}  // namespace
}  // namespace korvo::store
