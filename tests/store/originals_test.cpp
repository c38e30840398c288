// What becomes of the file that a load finds and a save replaces: damaged, unreadable, in the
// way of its kept copy, behind a symbolic link, another user's, or a FIFO. Whatever happens, the
// original's bytes exist somewhere whole, and a save that could not keep them fails.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// 50 macros of 50 actions, whose third trigger command (31) is out of range.
Bytes DamagedThirdMacro() {
    auto table = testing::LetterTable(50, 50);
    table->macros[2].command = 31;
    return Serialized(*table);
}

// A whole table followed by a hole up to kHugeSize: bytes behind the last record.
Bytes HugeFile(const std::string& path) {
    Bytes bytes = Serialized(*testing::LetterTable(2, 1));
    Put(path, bytes);
    if (::truncate(path.c_str(), kHugeSize) != 0) ADD_FAILURE() << "truncate";
    bytes.resize(kHugeSize, 0);
    return bytes;
}

bool CanSwitchUser() { return ::getuid() == 0 && ::getpwnam("nobody") != nullptr; }

bool HardLinksProtected() {
    std::ifstream in("/proc/sys/fs/protected_hardlinks");
    int on = 0;
    return in >> on && on == 1;
}

struct Outcome {
    LoadResult load = LoadResult::Missing;
    int count = -1;
    bool saved = false;
    bool keptOnce = false;  // a second load kept nothing new
    std::string keptAs;
};

// Loads twice, as two starts of the program would, and saves the loaded table; in a child
// process with its own file size limit and, where asked, as user nobody.
Outcome LoadAndSave(const std::string& path, rlim_t sizeLimit, bool asNobody) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = sizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (asNobody) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(2);
        }
        auto table = std::make_unique<MakroTable>();
        Outcome o;
        o.load = LoadTable(*table, path, &o.keptAs);
        std::string keptAgain;
        LoadTable(*std::make_unique<MakroTable>(), path, &keptAgain);
        o.keptOnce = keptAgain == o.keptAs;
        o.count = table->count;
        o.saved = SaveTable(*table, path);
        const std::string report = std::to_string(static_cast<int>(o.load)) + " " +
                                   std::to_string(o.count) + " " + (o.saved ? "1" : "0") + " " +
                                   (o.keptOnce ? "1" : "0") + " " + o.keptAs;
        const bool written = ::write(pipeFds[1], report.data(), report.size()) ==
                             static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string report;
    char chunk[512];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    Outcome o;
    int load = -1;
    std::istringstream in(report);
    in >> load >> o.count >> o.saved >> o.keptOnce;
    o.load = static_cast<LoadResult>(load);
    in.ignore(1);
    std::getline(in, o.keptAs);
    return o;
}

enum class User {
    Self,   // the test's own user
    Owner,  // the file's owner, not root: nobody where the test runs as root, otherwise itself
    Other,  // nobody, the file root's; needs root and protected hard links
};

struct OriginalCase {
    const char* name;
    User user;
    // Makes "Makro.dat" and what lies in its way; returns the original's bytes.
    std::function<Bytes(const std::string& folder)> arrange;
    rlim_t sizeLimit;
    LoadResult load;
    int count;
    const char* keptAs;  // relative to the folder; "" for none
    bool saved;
    std::vector<std::string> entries;  // of the folder afterwards, sorted
};

const std::string kDat = "Makro.dat";
const std::string kDefekt = "Makro.dat.defekt";

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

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
    if (c.user != User::Self && root && !CanSwitchUser())
        GTEST_SKIP() << "no user nobody to switch to";
    if (c.user == User::Other && !(CanSwitchUser() && HardLinksProtected()))
        GTEST_SKIP() << "needs root to make a file of another user, and protected hard links";
    const bool asNobody = c.user != User::Self && root;

    const std::string path = m_folder + "/" + kDat;
    const Bytes original = c.arrange(m_folder);
    const std::string replaced = fs::canonical(path);
    const bool wasLink = fs::is_symlink(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (asNobody) {
        ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
        if (c.user == User::Owner) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::stat(path.c_str(), &before), 0);
        }
    }

    const Outcome o = LoadAndSave(path, c.sizeLimit, asNobody);
    EXPECT_EQ(o.load, c.load);
    EXPECT_EQ(o.count, c.count);
    EXPECT_EQ(o.keptAs, *c.keptAs ? m_folder + "/" + c.keptAs : "");
    EXPECT_EQ(o.saved, c.saved);
    EXPECT_TRUE(o.keptOnce);
    EXPECT_EQ(Entries(m_folder), c.entries);

    EXPECT_EQ(wasLink, fs::is_symlink(path));
    // The checks read every file, also those that the case made unreadable for their owner.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::owner_read, fs::perm_options::add);
    if (*c.keptAs) {
        EXPECT_EQ(Get(m_folder + "/" + c.keptAs), original);
    } else if (o.saved) {
        EXPECT_TRUE(Get(replaced) == original || KeptWhole(m_folder, original, replaced));
    }
    if (o.saved) {
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        MakroTable again;
        EXPECT_EQ(LoadTable(again, path), LoadResult::Loaded);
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
                     LoadResult::Missing,
                     0,
                     "",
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
                     LoadResult::Missing,
                     0,
                     "",
                     false,
                     {kDat}},
        OriginalCase{"CopiedWholeWhereItCannotBeLinked",
                     User::Other,
                     [](const std::string& f) { return HugeFile(f + "/" + kDat); },
                     kNoLimit,
                     LoadResult::Damaged,
                     2,
                     "Makro.dat.defekt",
                     false,
                     {kDat, kDefekt}}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO in place of the file would block a plain open until a writer comes.
TEST(OriginalsFifo, LoadsAsMissingAtOnce) {
    std::string pattern = (fs::temp_directory_path() / "fifo-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/" + kDat;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto table = std::make_unique<MakroTable>();
    auto load = std::async(std::launch::async, [&] { return LoadTable(*table, path); });
    const bool returned = load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Unblock the reader so that the test ends.
        const int writer = ::open(path.c_str(), O_WRONLY);
        ::close(writer);
    }
    EXPECT_TRUE(returned);
    EXPECT_EQ(load.get(), LoadResult::Missing);
    EXPECT_EQ(table->count, 0);
    EXPECT_FALSE(SaveTable(*table, path)) << "a FIFO is not replaced";
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace korvo::store
