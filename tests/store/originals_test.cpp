// What becomes of the file that a load finds and a save replaces: damaged, unreadable, in the
// way of its kept copy, behind a symbolic link, another user's, or a FIFO. Whatever happens, the
// original's bytes exist somewhere whole, and a save that could not keep them fails.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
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
using Bytes = std::vector<unsigned char>;

// Larger than the 64 MiB that an earlier copy stopped at.
constexpr off_t kHugeSize = (64 << 20) + 4096;

Bytes Serialized(const MakroTable& table) {
    const std::string bytes = SerializeTable(table);
    return Bytes(bytes.begin(), bytes.end());
}

void Put(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// 50 macros of 50 actions, whose third record claims 51 actions: the two before it load.
Bytes DamagedThirdMacro() {
    auto table = testing::LetterTable(50, 50);
    Bytes bytes = Serialized(*table);
    table->count = 2;
    bytes[Serialized(*table).size()] = 51;
    return bytes;
}

// A whole table followed by a hole up to kHugeSize: bytes behind the last record.
Bytes HugeFile(const std::string& path) {
    Bytes bytes = Serialized(*testing::LetterTable(2, 1));
    Put(path, bytes);
    if (::truncate(path.c_str(), kHugeSize) != 0) ADD_FAILURE() << "truncate";
    bytes.resize(kHugeSize, 0);
    return bytes;
}

struct Outcome {
    LoadResult load = LoadResult::Missing;
    int count = -1;
    bool saved = false;
    bool keptOnce = false;         // a second load kept nothing new
    bool keepsBeforeSave = false;  // the load left a copy to the save
    std::string keptAs;
};

// Loads twice, as two starts of the program would, and saves the loaded table; in a child
// process with its own file size limit and, where asked, as user nobody or as root without the
// rights of an owner.
Outcome LoadAndSave(const std::string& path, rlim_t sizeLimit, bool asNobody,
                    bool withoutOwnerRights) {
    testing::ChildOptions options;
    options.asNobody = asNobody;
    options.withoutOwnerRights = withoutOwnerRights;
    options.sizeLimit = sizeLimit;
    const testing::ChildResult child = testing::RunInChild(options, [&] {
        auto table = std::make_unique<MakroTable>();
        Outcome o;
        MakroFileState state = LoadTable(*table, path);
        o.load = state.loaded;
        o.keptAs = state.keptAs;
        o.keepsBeforeSave = !state.keepsBeforeSaveIn.empty();
        const std::string keptAgain = LoadTable(*std::make_unique<MakroTable>(), path).keptAs;
        o.keptOnce = keptAgain == o.keptAs;
        o.count = table->count;
        o.saved = SaveTable(*table, path, state);
        return std::to_string(static_cast<int>(o.load)) + " " + std::to_string(o.count) + " " +
               (o.saved ? "1" : "0") + " " + (o.keptOnce ? "1" : "0") + " " +
               (o.keepsBeforeSave ? "1" : "0") + " " + o.keptAs;
    });
    EXPECT_TRUE(child.Exited()) << "child status " << child.status;
    Outcome o;
    int load = -1;
    std::istringstream in(child.report);
    in >> load >> o.count >> o.saved >> o.keptOnce >> o.keepsBeforeSave;
    o.load = static_cast<LoadResult>(load);
    in.ignore(1);
    std::getline(in, o.keptAs);
    return o;
}

enum class User {
    Self,   // the test's own user
    Owner,  // the file's owner, not root: nobody where the test runs as root, otherwise itself
    Other,  // nobody, the file root's; needs root and protected hard links
    // root without the rights of an owner, the file nobody's: may copy and replace it but not
    // link it; needs root and protected hard links
    RootAsOthers,
};

struct OriginalCase {
    const char* name;
    User user;
    // Makes "Makro.dat" and what lies in its way; returns the original's bytes.
    std::function<Bytes(const std::string& folder)> arrange;
    rlim_t sizeLimit;
    LoadResult load;
    int count;
    const char* keptAs;  // as the load reports it, relative to the folder; "" for none
    bool saved;
    std::vector<std::string> entries;  // of the folder afterwards, sorted
    bool keepsBeforeSave = false;      // the load leaves a copy to the save
    const char* keptBySave = "";       // where the save kept it, relative to the folder
};

void PrintTo(const OriginalCase& c, std::ostream* out) { *out << c.name; }

const std::string kDat = "Makro.dat";
const std::string kDefekt = "Makro.dat.defekt";

using testing::Entries;

// Some file below the folder, the new "Makro.dat" aside, holds exactly these bytes.
bool KeptWhole(const std::string& folder, const Bytes& bytes, const std::string& replaced) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.is_symlink() ||
            fs::equivalent(entry.path(), replaced))
            continue;
        if (entry.file_size() == bytes.size() && Get(entry.path()) == bytes) return true;
    }
    return false;
}

class Originals : public ::testing::TestWithParam<OriginalCase> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "originals-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
            if (!entry.is_symlink()) ::chmod(entry.path().c_str(), 0700);
        fs::remove_all(m_folder);
    }
    std::string m_folder;
};

TEST_P(Originals, AreKeptWholeOrNotReplaced) {
    const OriginalCase& c = GetParam();
    const bool root = ::getuid() == 0;
    if (c.user != User::Self && root && !testing::CanSwitchUser())
        GTEST_SKIP() << "no user nobody to switch to";
    if ((c.user == User::Other || c.user == User::RootAsOthers) &&
        !(testing::CanSwitchUser() && testing::HardLinksProtected()))
        GTEST_SKIP() << "needs root to make a file of another user, and protected hard links";
    const bool asNobody = (c.user == User::Owner || c.user == User::Other) && root;

    const std::string path = m_folder + "/" + kDat;
    const Bytes original = c.arrange(m_folder);
    const std::string replaced = fs::canonical(path);
    const bool wasLink = fs::is_symlink(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (asNobody) {
        ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
    }
    if ((c.user == User::Owner && asNobody) || c.user == User::RootAsOthers) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
    }

    const Outcome o = LoadAndSave(path, c.sizeLimit, asNobody, c.user == User::RootAsOthers);
    EXPECT_EQ(o.load, c.load);
    EXPECT_EQ(o.count, c.count);
    EXPECT_EQ(o.keptAs, *c.keptAs ? m_folder + "/" + c.keptAs : "");
    EXPECT_EQ(o.saved, c.saved);
    EXPECT_TRUE(o.keptOnce);
    EXPECT_EQ(o.keepsBeforeSave, c.keepsBeforeSave);
    EXPECT_EQ(Entries(m_folder), c.entries);

    EXPECT_EQ(wasLink, fs::is_symlink(path));
    // The checks read every file, also those that the case made unreadable for their owner.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_read, fs::perm_options::add);
    if (*c.keptAs) {
        EXPECT_EQ(Get(m_folder + "/" + c.keptAs), original);
    } else if (*c.keptBySave) {
        EXPECT_EQ(Get(m_folder + "/" + c.keptBySave), original);
    } else if (o.saved) {
        EXPECT_TRUE(Get(replaced) == original || KeptWhole(m_folder, original, replaced));
    }
    if (o.saved) {
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        MakroTable again;
        EXPECT_EQ(LoadTable(again, path).loaded, LoadResult::Loaded);
        EXPECT_EQ(again.count, c.count);
    } else {
        EXPECT_EQ(Get(replaced), original) << "a failed save leaves the file as it was";
    }
}

const rlim_t kNoLimit = RLIM_INFINITY;
// A nearly full disk: room for a small table, not for a copy of the damaged file.
const rlim_t kFullDisk = 4096;

INSTANTIATE_TEST_SUITE_P(
    Cases, Originals,
    ::testing::Values(
        OriginalCase{"WholeFileIsReplacedWithoutACopy",
                     User::Self,
                     [](const std::string& f) {
                         const Bytes b = Serialized(*testing::LetterTable(3, 2));
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Loaded,
                     3,
                     "",
                     true,
                     {kDat}},
        OriginalCase{"DamagedOnAFullDiskIsLinked",
                     User::Self,
                     [](const std::string& f) {
                         const Bytes b = DamagedThirdMacro();
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kFullDisk,
                     LoadResult::Damaged,
                     2,
                     "Makro.dat.defekt",
                     true,
                     {kDat, kDefekt}},
        OriginalCase{"CountWithAFlippedBit",
                     User::Self,
                     [](const std::string& f) {
                         Bytes b = Serialized(*testing::LetterTable(50, 10));
                         b[0] = 50 ^ 32;  // 18 macros named, 50 stored
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Damaged,
                     18,
                     "Makro.dat.defekt",
                     true,
                     {kDat, kDefekt}},
        OriginalCase{"AFolderInTheWay",
                     User::Self,
                     [](const std::string& f) {
                         fs::create_directory(f + "/" + kDefekt);
                         const Bytes b = DamagedThirdMacro();
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "Makro.dat.defekt.1",
                     true,
                     {kDat, kDefekt, kDefekt + ".1"}},
        OriginalCase{"AReadOnlyFileInTheWay",
                     User::Self,
                     [](const std::string& f) {
                         Put(f + "/" + kDefekt, {1, 2, 3});
                         ::chmod((f + "/" + kDefekt).c_str(), 0444);
                         const Bytes b = DamagedThirdMacro();
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "Makro.dat.defekt.1",
                     true,
                     {kDat, kDefekt, kDefekt + ".1"}},
        OriginalCase{"BytesKeptBeforeAreNotKeptTwice",
                     User::Self,
                     [](const std::string& f) {
                         const Bytes b = DamagedThirdMacro();
                         Put(f + "/" + kDefekt + ".1", {1, 2, 3});
                         Put(f + "/" + kDefekt + ".2", b);
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "Makro.dat.defekt.2",
                     true,
                     {kDat, kDefekt + ".1", kDefekt + ".2"}},
        OriginalCase{"LargerThanAnyTable",
                     User::Self,
                     [](const std::string& f) { return HugeFile(f + "/" + kDat); },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "Makro.dat.defekt",
                     true,
                     {kDat, kDefekt}},
        OriginalCase{"BehindASymbolicLink",
                     User::Self,
                     [](const std::string& f) {
                         fs::create_directory(f + "/data");
                         const Bytes b = DamagedThirdMacro();
                         Put(f + "/data/makros", b);
                         fs::create_symlink("data/makros", f + "/" + kDat);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "data/makros.defekt",
                     true,
                     {kDat, "data"}},
        OriginalCase{"StaleTemporaryFilesGoARunningWritersStays",
                     User::Self,
                     [](const std::string& f) {
                         const pid_t gone = ::fork();
                         if (gone == 0) ::_exit(0);
                         ::waitpid(gone, nullptr, 0);
                         Put(f + "/" + kDat + ".tmp" + std::to_string(gone) + "-0", {1});
                         Put(f + "/" + kDat + ".tmp1-0", {2});
                         const Bytes b = Serialized(*testing::LetterTable(1));
                         Put(f + "/" + kDat, b);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Loaded,
                     1,
                     "",
                     true,
                     {kDat, kDat + ".tmp1-0"}},
        OriginalCase{"RootSavesTheFileOfItsOwner",
                     User::Self,
                     [](const std::string& f) {
                         const Bytes b = Serialized(*testing::LetterTable(2));
                         Put(f + "/" + kDat, b);
                         const passwd* nobody = ::getpwnam("nobody");
                         if (nobody && ::getuid() == 0) {
                             const std::string path = f + "/" + kDat;
                             EXPECT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
                         }
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Loaded,
                     2,
                     "",
                     true,
                     {kDat}},
        OriginalCase{"OwnersFileWithoutReadPermissionIsLinked",
                     User::Owner,
                     [](const std::string& f) {
                         const Bytes b = Serialized(*testing::LetterTable(4, 4));
                         Put(f + "/" + kDat, b);
                         ::chmod((f + "/" + kDat).c_str(), 0200);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Unreadable,
                     0,
                     "Makro.dat.defekt",
                     true,
                     {kDat, kDefekt}},
        OriginalCase{"UnreadableAndNotOursToLinkIsNotReplaced",
                     User::Other,
                     [](const std::string& f) {
                         const Bytes b = Serialized(*testing::LetterTable(4, 4));
                         Put(f + "/" + kDat, b);
                         ::chmod((f + "/" + kDat).c_str(), 0622);
                         return b;
                     },
                     kNoLimit,
                     LoadResult::Unreadable,
                     0,
                     "",
                     false,
                     {kDat}},
        // Start-up does not wait for the copy: the first save makes it.
        OriginalCase{"CopiedWholeBeforeTheFirstSaveWhereItCannotBeLinked",
                     User::RootAsOthers,
                     [](const std::string& f) { return HugeFile(f + "/" + kDat); },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "",
                     true,
                     {kDat, kDefekt},
                     true,
                     "Makro.dat.defekt"},
        OriginalCase{"NeitherCopiedNorReplacedWhereItCanBeNeitherLinkedNorWritten",
                     User::Other,
                     [](const std::string& f) { return HugeFile(f + "/" + kDat); },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "",
                     false,
                     {kDat},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged original that cannot be linked is copied by the first save: whole, with its holes,
// under a name that does not look kept until the copy is complete, and only once.
class OriginalCopies : public ::testing::Test {
protected:
    void SetUp() override {
        if (!(testing::CanSwitchUser() && testing::HardLinksProtected()))
            GTEST_SKIP() << "needs root to make a file of another user, and protected hard links";
        std::string pattern = (fs::temp_directory_path() / "copies-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/" + kDat;
        m_original = HugeFile(m_path);
        GiveToNobody();
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }
    void GiveToNobody() {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_EQ(::chown(m_path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // Starts and saves as root who may not link the file; `probe` sees the temporary files.
    testing::ChildResult StartAndSave(TempFileProbe probe = {}) {
        testing::ChildOptions options;
        options.withoutOwnerRights = true;
        return testing::RunInChild(options, [&] {
            ScopedTempFileProbe seen(probe);
            auto table = std::make_unique<MakroTable>();
            MakroFileState state = LoadTable(*table, m_path);
            const std::string atStart = state.keptAs + "|" + state.keepsBeforeSaveIn;
            return atStart + "|" + (SaveTable(*table, m_path, state) ? "saved" : "failed");
        });
    }
    std::string m_folder;
    std::string m_path;
    Bytes m_original;
};

TEST_F(OriginalCopies, KeepHolesAsHoles) {
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    if (st.st_blocks * 512 > kHugeSize / 2) GTEST_SKIP() << "the file system keeps no holes";
    const testing::ChildResult child = StartAndSave();
    ASSERT_TRUE(child.Exited()) << child.status;
    EXPECT_EQ(child.report, "|" + m_folder + "|saved");
    const std::string kept = m_folder + "/" + kDefekt;
    EXPECT_EQ(Get(kept), m_original);
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the copy wrote its holes";
}

TEST_F(OriginalCopies, KilledHalfWayLeaveNothingThatLooksKept) {
    for (const TempFileStage stage : {TempFileStage::Created, TempFileStage::Complete}) {
        const testing::ChildResult killed =
            StartAndSave([stage](const std::string&, TempFileKind kind, TempFileStage now) {
                if (kind == TempFileKind::Copy && now == stage) ::kill(::getpid(), SIGKILL);
            });
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.status;
        const std::vector<std::string> left = Entries(m_folder);
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[0], kDat);
        EXPECT_TRUE(left[1].starts_with(kDat + ".tmp")) << left[1];
        EXPECT_EQ(Get(m_path), m_original);
    }
    // The next save removes what the killed ones left and keeps the original once.
    const testing::ChildResult child = StartAndSave();
    ASSERT_TRUE(child.Exited()) << child.status;
    EXPECT_EQ(child.report, "|" + m_folder + "|saved");
    EXPECT_EQ(Entries(m_folder), (std::vector<std::string>{kDat, kDefekt}));
    EXPECT_EQ(Get(m_folder + "/" + kDefekt), m_original);
}

TEST_F(OriginalCopies, AreNotMadeTwiceForTheSameBytes) {
    ASSERT_TRUE(StartAndSave().Exited());
    // The same damaged bytes come back as a new file, as from a restored backup.
    fs::remove(m_path);
    Put(m_path, m_original);
    GiveToNobody();
    const testing::ChildResult again = StartAndSave();
    ASSERT_TRUE(again.Exited()) << again.status;
    // Too large to compare at start-up: the save finds the earlier copy.
    EXPECT_EQ(again.report, "|" + m_folder + "|saved");
    EXPECT_EQ(Entries(m_folder), (std::vector<std::string>{kDat, kDefekt}));
    EXPECT_EQ(Get(m_folder + "/" + kDefekt), m_original);
}

// A FIFO in place of the file would block a plain open until a writer comes.
struct NotAFileCase {
    const char* name;
    // Puts something that is no file at `path`.
    std::function<bool(const std::string& path)> make;
    MakroFileState::Kind kind;
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

// Left alone: the load returns at once, even for a FIFO without a writer, and no save replaces it.
TEST_P(NotAFile, IsReportedAndLeftAlone) {
    std::string pattern = (fs::temp_directory_path() / "notafile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/" + kDat;
    ASSERT_TRUE(GetParam().make(path));
    struct stat before {
    }, target{};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    ASSERT_EQ(::stat(path.c_str(), &target), 0);
    auto table = std::make_unique<MakroTable>();
    auto load = std::async(std::launch::async, [&] { return LoadTable(*table, path); });
    const bool returned = load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Unblock the reader so that the test ends.
        const int writer = ::open(path.c_str(), O_WRONLY);
        ::close(writer);
    }
    ASSERT_TRUE(returned);
    MakroFileState state = load.get();
    EXPECT_EQ(state.loaded, LoadResult::NotAFile);
    EXPECT_EQ(state.kind, GetParam().kind);
    EXPECT_EQ(table->count, 0);
    table->count = 1;
    EXPECT_FALSE(SaveTable(*table, path, state));
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    struct stat targetAfter {};
    ASSERT_EQ(::stat(path.c_str(), &targetAfter), 0);
    EXPECT_EQ(targetAfter.st_mode, target.st_mode) << "what a link leads to is left alone too";
    EXPECT_EQ(Entries(pattern), std::vector<std::string>{kDat});
    // Only the folder without access needs its mode back; chmod would follow the device's link.
    if (S_ISDIR(after.st_mode)) ::chmod(path.c_str(), 0700);
    fs::remove_all(pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFile,
    ::testing::Values(
        NotAFileCase{"Folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; },
                     MakroFileState::Kind::Folder},
        NotAFileCase{"FolderWithoutAccess",
                     [](const std::string& p) { return ::mkdir(p.c_str(), 0) == 0; },
                     MakroFileState::Kind::Folder},
        NotAFileCase{"Fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                     MakroFileState::Kind::Fifo},
        NotAFileCase{"Socket",
                     [](const std::string& p) {
                         sockaddr_un address{};
                         address.sun_family = AF_UNIX;
                         if (p.size() >= sizeof address.sun_path) return false;
                         p.copy(address.sun_path, p.size());
                         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                         const bool bound =
                             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                         ::close(fd);
                         return bound;
                     },
                     MakroFileState::Kind::Socket},
        // The user's own link to a device.
        NotAFileCase{"Device",
                     [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
                     MakroFileState::Kind::Device}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvo::store
