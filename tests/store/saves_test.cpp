// What a save gives the new file, and what its temporary file shows while it exists: the owner
// may always read and write the table; nobody else reads a temporary file the table would not
// let them read; a file size limit fails the save instead of ending the program; and where the
// folder takes no new file, a file that may be written is rewritten in place, or left whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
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

const passwd* Nobody() { return ::getpwnam("nobody"); }

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "saves-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/Makro.dat";
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string m_folder;
    std::string m_path;
};

// The mode of the file that a save leaves, saved by the file's owner (not root, who reads
// everything).
struct ModeCase {
    const char* name;
    std::optional<mode_t> before;  // none: no file yet
    mode_t umask;
    bool saved;
    mode_t after;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class SavedModes : public SaveFolder, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SavedModes, GiveTheOwnerReadAndWriteAndKeepTheOtherBits) {
    const ModeCase& c = GetParam();
    const bool root = ::getuid() == 0;
    if (root && !testing::CanSwitchUser()) GTEST_SKIP() << "no user nobody to switch to";
    if (c.before) {
        Put(m_path, SerializeTable(*testing::LetterTable(2, 1)));
        ASSERT_EQ(::chmod(m_path.c_str(), *c.before), 0);
    }
    if (root) {
        ASSERT_EQ(::chown(m_folder.c_str(), Nobody()->pw_uid, Nobody()->pw_gid), 0);
        if (c.before) {
            ASSERT_EQ(::chown(m_path.c_str(), Nobody()->pw_uid, Nobody()->pw_gid), 0);
        }
    }
    testing::ChildOptions options;
    options.asNobody = root;
    const testing::ChildResult child = testing::RunInChild(options, [&] {
        ::umask(c.umask);
        auto table = std::make_unique<MakroTable>();
        MakroFileState state = LoadTable(*table, m_path);
        return std::string(SaveTable(*testing::LetterTable(3), m_path, state) ? "1" : "0");
    });
    ASSERT_TRUE(child.Exited()) << child.status;
    EXPECT_EQ(child.report, c.saved ? "1" : "0");
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << (st.st_mode & 07777);
    if (c.saved) {
        fs::permissions(m_path, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(Get(m_path), SerializeTable(*testing::LetterTable(3)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedModes,
    ::testing::Values(ModeCase{"WriteOnlyBecomesReadable", 0200, 022, true, 0600},
                      ModeCase{"WriteOnlyKeepsItsGroupAndOthers", 0264, 022, true, 0664},
                      ModeCase{"PrivateStaysPrivate", 0600, 022, true, 0600},
                      ModeCase{"ReadableByAllStaysSo", 0644, 077, true, 0644},
                      ModeCase{"ExecutableBitsStay", 0751, 022, true, 0751},
                      ModeCase{"ReadOnlyIsNotReplaced", 0400, 022, false, 0400},
                      ModeCase{"NewFileFollowsTheUmask", std::nullopt, 027, true, 0640},
                      ModeCase{"NewFileIsTheOwnersUnderAnyUmask", std::nullopt, 0377, true, 0600}),
    [](const auto& info) { return std::string(info.param.name); });

// What the temporary file of a save shows while it exists, saved by root: readable by its owner
// only from the start, and with the final owner and mode before it takes the file's place.
struct TempCase {
    const char* name;
    std::optional<mode_t> before;  // none: no file yet
    bool nobodysFile;
    mode_t umask;
    mode_t finalMode;
    bool nobodyReadsTheComplete;  // user nobody may read the complete temporary file
};

void PrintTo(const TempCase& c, std::ostream* out) { *out << c.name; }

class TempFiles : public SaveFolder, public ::testing::WithParamInterface<TempCase> {};

// Whether user nobody can open `path` for reading, tried in a child.
bool NobodyCanRead(const std::string& path) {
    testing::ChildOptions options;
    options.asNobody = true;
    const testing::ChildResult child = testing::RunInChild(options, [&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return std::string(fd >= 0 ? "1" : "0");
    });
    EXPECT_TRUE(child.Exited()) << child.status;
    return child.report == "1";
}

TEST_P(TempFiles, AreTheOwnersAloneUntilTheyAreComplete) {
    const TempCase& c = GetParam();
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody to read as";
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
    if (c.before) {
        Put(m_path, SerializeTable(*testing::LetterTable(2, 1)));
        ASSERT_EQ(::chmod(m_path.c_str(), *c.before), 0);
        if (c.nobodysFile) {
            ASSERT_EQ(::chown(m_path.c_str(), Nobody()->pw_uid, Nobody()->pw_gid), 0);
        }
    }
    const uid_t finalOwner = c.nobodysFile ? Nobody()->pw_uid : 0;
    const gid_t finalGroup = c.nobodysFile ? Nobody()->pw_gid : 0;

    struct Seen {
        std::string path;
        struct stat st {};
        bool nobodyReads = true;
    };
    std::vector<std::pair<TempFileStage, Seen>> seen;
    const mode_t previousMask = ::umask(c.umask);
    {
        ScopedTempFileProbe probe(
            [&](const std::string& path, TempFileKind kind, TempFileStage stage) {
                EXPECT_EQ(kind, TempFileKind::Table);
                Seen s{path};
                EXPECT_EQ(::stat(path.c_str(), &s.st), 0);
                s.nobodyReads = NobodyCanRead(path);
                seen.emplace_back(stage, s);
            });
        auto table = std::make_unique<MakroTable>();
        MakroFileState state = LoadTable(*table, m_path);
        EXPECT_TRUE(SaveTable(*testing::LetterTable(4, 4), m_path, state));
    }
    ::umask(previousMask);

    ASSERT_EQ(seen.size(), 2u);
    const auto& [createdStage, created] = seen[0];
    const auto& [completeStage, complete] = seen[1];
    EXPECT_EQ(createdStage, TempFileStage::Created);
    EXPECT_EQ(completeStage, TempFileStage::Complete);
    EXPECT_EQ(created.path, complete.path);
    EXPECT_EQ(created.st.st_mode & 07777, 0600u);
    EXPECT_EQ(created.st.st_uid, 0u);
    EXPECT_FALSE(created.nobodyReads);
    EXPECT_EQ(complete.st.st_mode & 07777, c.finalMode);
    EXPECT_EQ(complete.st.st_uid, finalOwner);
    EXPECT_EQ(complete.st.st_gid, finalGroup);
    EXPECT_EQ(complete.nobodyReads, c.nobodyReadsTheComplete);
    EXPECT_EQ(Entries(m_folder), std::vector<std::string>{"Makro.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TempFiles,
    ::testing::Values(TempCase{"RootsPrivateTable", 0600, false, 022, 0600, false},
                      TempCase{"AUsersPrivateTable", 0600, true, 022, 0600, true},
                      TempCase{"AUsersGroupTable", 0640, true, 022, 0640, true},
                      TempCase{"RootsTableReadableByAll", 0644, false, 077, 0644, true},
                      TempCase{"NewTableUnderUmask022", std::nullopt, false, 022, 0644, true},
                      TempCase{"NewTableUnderUmask077", std::nullopt, false, 077, 0600, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Under a file size limit below what a save must write, the kernel would end the program with
// SIGXFSZ; the save fails instead and leaves nothing behind. The signal keeps its default here.
struct LimitCase {
    const char* name;
    int macros;  // of 50 actions with 255-byte comments
    bool damagedOriginalToCopy;
    rlim_t limit;  // 0: the size of the table exactly
    bool saved;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class SizeLimits : public SaveFolder, public ::testing::WithParamInterface<LimitCase> {};

std::unique_ptr<MakroTable> BigTable(int macros) {
    auto table = testing::LetterTable(macros, kMaxActions);
    for (int i = 0; i < macros; ++i)
        for (auto& a : table->macros[i].actions) a.comment.assign(255, 'x');
    return table;
}

TEST_P(SizeLimits, FailTheSaveWithoutEndingTheProgram) {
    const LimitCase& c = GetParam();
    const bool copy = c.damagedOriginalToCopy;
    if (copy && !(testing::CanSwitchUser() && testing::HardLinksProtected()))
        GTEST_SKIP() << "needs root to make a file of another user, and protected hard links";
    std::string original = SerializeTable(*testing::LetterTable(2, 1));
    if (copy) {
        original[0] = 3;  // a third macro that is not there
        original.resize(8 << 20, 'd');
    }
    Put(m_path, original);
    if (copy) {
        ASSERT_EQ(::chown(m_path.c_str(), Nobody()->pw_uid, Nobody()->pw_gid), 0);
    }
    const std::string bytes = SerializeTable(*BigTable(c.macros));

    testing::ChildOptions options;
    options.ignoreSizeSignal = false;
    options.withoutOwnerRights = copy;
    options.sizeLimit = c.limit ? c.limit : bytes.size();
    const testing::ChildResult child = testing::RunInChild(options, [&] {
        auto table = std::make_unique<MakroTable>();
        MakroFileState state = LoadTable(*table, m_path);
        const auto big = BigTable(c.macros);
        const bool saved = SaveTable(*big, m_path, state);
        // The table is still there to be saved once there is room.
        const bool same = SerializeTable(*big) == bytes;
        return std::string(saved ? "1" : "0") + (same ? "1" : "0");
    });
    ASSERT_TRUE(child.Exited()) << "child status " << child.status
                                << (WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGXFSZ
                                        ? " (SIGXFSZ)"
                                        : "");
    EXPECT_EQ(child.report, std::string(c.saved ? "1" : "0") + "1");
    if (c.saved) {
        EXPECT_EQ(Get(m_path), bytes);
    } else {
        EXPECT_EQ(Get(m_path), original);
        EXPECT_EQ(Entries(m_folder), std::vector<std::string>{"Makro.dat"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeLimits,
    ::testing::Values(LimitCase{"TableLargerThanTheLimit", 10, false, 64 * 1024, false},
                      LimitCase{"TableOfExactlyTheLimit", 10, false, 0, true},
                      LimitCase{"CopyOfTheOriginalLargerThanTheLimit", 1, true, 1 << 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A user who may write "Makro.dat" but not its folder, as where root installed the program for
// several users: nobody saves a file of root's, mode 0666, in root's folder, mode 0755.
struct InPlaceCase {
    const char* name;
    bool damaged;   // the original is damaged: owed a copy that cannot be made there
    rlim_t limit;   // a file size limit, or RLIM_INFINITY
    bool fullDisk;  // on a tmpfs of its own that is full
    bool saved;
};

void PrintTo(const InPlaceCase& c, std::ostream* out) { *out << c.name; }

class InPlace : public SaveFolder, public ::testing::WithParamInterface<InPlaceCase> {};

constexpr int kNoMount = 100;

// A full file system of the child's own on `folder`, with "Makro.dat" holding `bytes`.
int FillTmpfs(const std::string& folder, const std::string& bytes) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        return kNoMount;
    Put(folder + "/Makro.dat", bytes);
    if (::chmod((folder + "/Makro.dat").c_str(), 0666) != 0) return 1;
    std::ofstream filler(folder + "/voll", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
    return 0;
}

TEST_P(InPlace, RewritesAWritableFileOrLeavesItWhole) {
    const InPlaceCase& c = GetParam();
    if (!testing::CanSwitchUser()) GTEST_SKIP() << "needs root and the user nobody to save as";
    std::string original = SerializeTable(*testing::LetterTable(2, 1));
    if (c.damaged) original[0] = 3;  // a third macro that is not there
    Put(m_path, original);
    ASSERT_EQ(::chmod(m_path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
    // Longer than the original by more pages than the full disk has.
    const std::string bytes = SerializeTable(*BigTable(2));

    testing::ChildOptions options;
    options.sizeLimit = c.limit;
    options.ignoreSizeSignal = false;
    const testing::ChildResult child = testing::RunInChild(options, [&]() -> std::string {
        if (c.fullDisk) {
            if (const int failed = FillTmpfs(m_folder, original)) return std::to_string(failed);
        }
        const passwd* nobody = Nobody();
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            return "2";
        struct stat before {};
        if (::stat(m_path.c_str(), &before) != 0) return "3";
        auto table = std::make_unique<MakroTable>();
        MakroFileState state = LoadTable(*table, m_path);
        const bool promised = !state.keepsBeforeSaveIn.empty();
        const bool saved = SaveTable(*BigTable(2), m_path, state);
        struct stat after {};
        const bool same = ::stat(m_path.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                          after.st_uid == 0 && (after.st_mode & 07777) == 0666;
        const std::string now = Get(m_path);
        return std::string("0") + (promised ? "P" : "-") + (saved ? "S" : "-") +
               (same ? "I" : "-") +
               (now == bytes      ? "N"
                : now == original ? "O"
                                  : "?") +
               std::to_string(Entries(m_folder).size() - (c.fullDisk ? 1 : 0));
    });
    if (child.report == std::to_string(kNoMount)) GTEST_SKIP() << "no mount namespace for a tmpfs";
    ASSERT_TRUE(child.Exited()) << "child status " << child.status;
    // No copy promised, the inode, owner and mode kept, the bytes new or whole, nothing beside.
    EXPECT_EQ(child.report, std::string("0-") + (c.saved ? "SIN1" : "-IO1"));
    EXPECT_EQ(Get(m_path), c.fullDisk || !c.saved ? original : bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InPlace,
    ::testing::Values(InPlaceCase{"AWritableFile", false, RLIM_INFINITY, false, true},
                      InPlaceCase{"ADamagedOriginalOwedACopy", true, RLIM_INFINITY, false, false},
                      InPlaceCase{"AFullDisk", false, RLIM_INFINITY, true, false},
                      InPlaceCase{"AFileSizeLimit", false, 16 * 1024, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo::store
