// One program per folder: a second claim on the folder of a running one is refused, by whatever
// path it reaches the folder and from whatever network namespace; the claim makes no file but in
// a folder that hides from a user who may write it, and dies with its process.
#include "store/folderclaim.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace korvo::store {
namespace {

namespace fs = std::filesystem;

// A folder "bin" that the tests claim, with neighbours and links that reach it or not.
class FolderClaimTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "folderclaim-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root + "/bin";
        fs::create_directories(folder + "/sub");
        fs::create_directory(root + "/andere");
        std::ofstream(folder + "/Makro.dat") << "x";
        fs::create_directory_symlink("bin", root + "/bin-link");
        fs::create_directory_symlink(root, root + "/root-link");
    }
    void TearDown() override {
        ::chmod(folder.c_str(), 0700);
        fs::remove_all(root);
    }

    // Every path under the root, to show that a claim leaves nothing behind.
    std::set<std::string> Tree() const {
        std::set<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(root)) paths.insert(entry.path());
        return paths;
    }

    std::string root;
    std::string folder;
};

// A child process that ends only when it is killed; reaped on every way out of the test.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Runs `body` in a child process and gives its exit code, or -1 when it did not exit.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Ways into a child before it claims: false where the system does not offer the way.
bool AsNobody() {
    const passwd* nobody = ::getpwnam("nobody");
    // Dumpable again after the change of user, so that it may write its own /proc files.
    return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
           ::setuid(nobody->pw_uid) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

bool WriteFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    return static_cast<bool>(out << text << std::flush);
}

// A network namespace of the child's own, as `unshare --map-current-user --net` gives a user.
bool InOwnNetwork() {
    if (::geteuid() == 0) return ::unshare(CLONE_NEWNET) == 0;
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 &&
           WriteFile("/proc/self/uid_map", uid + " " + uid + " 1") &&
           WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/gid_map", gid + " " + gid + " 1");
}

constexpr int kNoWay = 100;

// Claims `folder` in a child that first goes the ways given; its result, or kNoWay.
int ClaimAfter(const std::string& folder, std::initializer_list<bool (*)()> ways) {
    return InChild([&] {
        for (const auto way : ways)
            if (!way()) return kNoWay;
        return static_cast<int>(FolderClaim().Claim(folder));
    });
}

// Starts a child process that goes the ways given, then claims `folder` and holds the claim
// until it is killed; gives what its claim found.
ClaimResult HoldAfter(const std::string& folder, Child& child,
                      std::initializer_list<bool (*)()> ways) {
    int ready[2];
    if (::pipe(ready) != 0) return ClaimResult::Unavailable;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(ready[0]);
        char result = static_cast<char>(kNoWay);
        bool went = true;
        for (const auto way : ways) went = went && way();
        FolderClaim claim;
        if (went) result = static_cast<char>(claim.Claim(folder));
        if (::write(ready[1], &result, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char result = static_cast<char>(ClaimResult::Unavailable);
    if (child.pid < 0 || ::read(ready[0], &result, 1) != 1)
        result = static_cast<char>(ClaimResult::Unavailable);
    ::close(ready[0]);
    return static_cast<ClaimResult>(result);
}

ClaimResult HoldInChild(const std::string& folder, Child& child) {
    return HoldAfter(folder, child, {});
}

// Ends the child the hard way, as a crash would.
void Kill(Child& child) {
    int status = 0;
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

struct PathCase {
    const char* name;
    std::function<std::string(const std::string& root)> path;
    ClaimResult second;
};

class SecondClaim : public FolderClaimTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SecondClaim, IsRefusedExactlyForTheSameFolder) {
    const std::set<std::string> before = Tree();
    FolderClaim first;
    ASSERT_EQ(first.Claim(folder), ClaimResult::Held);
    FolderClaim second;
    EXPECT_EQ(second.Claim(GetParam().path(root)), GetParam().second);
    EXPECT_EQ(second.Held(), GetParam().second == ClaimResult::Held);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SecondClaim,
    ::testing::Values(
        PathCase{"SamePath", [](const std::string& r) { return r + "/bin"; }, ClaimResult::Taken},
        PathCase{"TrailingSlash", [](const std::string& r) { return r + "/bin/"; },
                 ClaimResult::Taken},
        PathCase{"DotDot", [](const std::string& r) { return r + "/andere/../bin"; },
                 ClaimResult::Taken},
        PathCase{"SymlinkedFolder", [](const std::string& r) { return r + "/bin-link"; },
                 ClaimResult::Taken},
        PathCase{"SymlinkedParent", [](const std::string& r) { return r + "/root-link/bin"; },
                 ClaimResult::Taken},
        PathCase{"OtherFolder", [](const std::string& r) { return r + "/andere"; },
                 ClaimResult::Held},
        PathCase{"FolderInside", [](const std::string& r) { return r + "/bin/sub"; },
                 ClaimResult::Held},
        PathCase{"ParentFolder", [](const std::string& r) { return r; }, ClaimResult::Held},
        PathCase{"MissingFolder", [](const std::string& r) { return r + "/fehlt"; },
                 ClaimResult::Unavailable},
        PathCase{"AFileNotAFolder", [](const std::string& r) { return r + "/bin/Makro.dat"; },
                 ClaimResult::Unavailable},
        PathCase{"NoFolderFound", [](const std::string&) { return std::string(); },
                 ClaimResult::Unavailable}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// A bind mount shows the same folder under a path that no link explains.
TEST_F(FolderClaimTest, ASecondClaimThroughABindMountIsRefused) {
    const std::string mountPoint = root + "/andere";
    FolderClaim first;
    ASSERT_EQ(first.Claim(folder), ClaimResult::Held);
    constexpr int kNoMount = 100;
    const int code = InChild([&] {
        // A mount namespace of the child's own, so the mount dies with it.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return kNoMount;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return kNoMount;
        if (!fs::exists(mountPoint + "/Makro.dat")) return kNoMount + 1;
        FolderClaim second;
        return static_cast<int>(second.Claim(mountPoint));
    });
    if (code == kNoMount) GTEST_SKIP() << "no mount namespace to bind-mount in";
    EXPECT_EQ(code, static_cast<int>(ClaimResult::Taken));
    EXPECT_FALSE(fs::exists(mountPoint + "/Makro.dat"));
}

// A program that crashes leaves nothing that keeps the next one out.
TEST_F(FolderClaimTest, AClaimOfAKilledProcessIsFreeAgain) {
    const std::set<std::string> before = Tree();
    Child child;
    ASSERT_EQ(HoldInChild(folder, child), ClaimResult::Held);
    FolderClaim claim;
    EXPECT_EQ(claim.Claim(folder), ClaimResult::Taken);
    Kill(child);
    EXPECT_EQ(claim.Claim(folder), ClaimResult::Held);
    EXPECT_EQ(Tree(), before);
}

TEST_F(FolderClaimTest, AReleasedClaimIsFreeAgain) {
    auto first = std::make_unique<FolderClaim>();
    ASSERT_EQ(first->Claim(folder), ClaimResult::Held);
    FolderClaim second;
    first->Release();
    EXPECT_FALSE(first->Held());
    EXPECT_EQ(second.Claim(folder), ClaimResult::Held);
    // A claim of another folder gives up the one held before; so does the end of the object.
    EXPECT_EQ(second.Claim(root + "/andere"), ClaimResult::Held);
    EXPECT_EQ(first->Claim(folder), ClaimResult::Held);
    first.reset();
    EXPECT_EQ(second.Claim(folder), ClaimResult::Held);
}

// A folder that its user may enter and write but not read cannot be locked with flock; the
// claim holds it all the same, against a second program of that user and of root.
TEST_F(FolderClaimTest, AFolderTheUserCannotReadIsClaimedAllTheSame) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::getuid() == 0 && !nobody) GTEST_SKIP() << "no user nobody to switch to";
    ASSERT_EQ(::chmod(root.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0333), 0);
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const auto asUser = [&](const std::function<int()>& body) {
        return InChild([&] {
            if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                                    ::setuid(nobody->pw_uid) != 0))
                return 100;
            return body();
        });
    };
    EXPECT_EQ(asUser([&] { return static_cast<int>(FolderClaim().Claim(folder)); }),
              static_cast<int>(ClaimResult::Held));
    EXPECT_EQ(asUser([&] {
                  FolderClaim first;
                  if (first.Claim(folder) != ClaimResult::Held) return 101;
                  return static_cast<int>(FolderClaim().Claim(folder));
              }),
              static_cast<int>(ClaimResult::Taken));
    if (::getuid() != 0) return;
    // Root reads the folder and locks it as well; the user's claim still keeps root out.
    FolderClaim roots;
    ASSERT_EQ(roots.Claim(folder), ClaimResult::Held);
    EXPECT_EQ(asUser([&] { return static_cast<int>(FolderClaim().Claim(folder)); }),
              static_cast<int>(ClaimResult::Taken));
}

class NetworkNamespaces : public FolderClaimTest, public ::testing::WithParamInterface<mode_t> {};

// The abstract socket name exists once per network namespace; the claim holds against a second
// program in another one all the same, of the same user and of root, also in a folder that
// the user may write but not read.
TEST_P(NetworkNamespaces, DoNotLetASecondProgramIn) {
    if (::getuid() != 0 || !::getpwnam("nobody")) GTEST_SKIP() << "needs root and user nobody";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_EQ(::chmod(root.c_str(), 0711), 0);
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), GetParam()), 0);
    if (ClaimAfter(folder, {AsNobody, InOwnNetwork}) == kNoWay ||
        ClaimAfter(folder, {InOwnNetwork}) == kNoWay)
        GTEST_SKIP() << "no user and network namespaces here";
    // Root first, in a folder that holds nothing yet.
    {
        Child roots;
        ASSERT_EQ(HoldAfter(folder, roots, {InOwnNetwork}), ClaimResult::Held);
        EXPECT_EQ(ClaimAfter(folder, {AsNobody, InOwnNetwork}),
                  static_cast<int>(ClaimResult::Taken));
        EXPECT_EQ(ClaimAfter(folder, {AsNobody}), static_cast<int>(ClaimResult::Taken));
    }
    {
        Child users;
        ASSERT_EQ(HoldAfter(folder, users, {AsNobody}), ClaimResult::Held);
        EXPECT_EQ(ClaimAfter(folder, {AsNobody, InOwnNetwork}),
                  static_cast<int>(ClaimResult::Taken));
        EXPECT_EQ(ClaimAfter(folder, {InOwnNetwork}), static_cast<int>(ClaimResult::Taken));
    }
    // Nothing holds it once the programs have ended.
    EXPECT_EQ(ClaimAfter(folder, {AsNobody, InOwnNetwork}), static_cast<int>(ClaimResult::Held));
    ::chmod(folder.c_str(), 0700);
    const bool lockFile = fs::exists(folder + "/" + kClaimFileName);
    EXPECT_EQ(lockFile, GetParam() != 0700) << "a lock file only where the folder hides";
    if (lockFile) {
        EXPECT_EQ(fs::status(folder + "/" + kClaimFileName).permissions(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NetworkNamespaces, ::testing::Values(0700, 0300, 0333),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Mode%04o", info.param);
                             return std::string(name);
                         });

// Programs in two folders whose "Makro.dat" are links to one file share that file: the folder
// in which it lies is claimed too, but a link of another user leads nowhere.
TEST_F(FolderClaimTest, FoldersWhoseMakroDatLeadToOneFileShareTheClaim) {
    const std::string shared = root + "/andere";
    fs::rename(folder + "/Makro.dat", shared + "/Makro.dat");
    fs::create_symlink(shared + "/Makro.dat", folder + "/Makro.dat");
    fs::create_directory(root + "/zweite");
    fs::create_symlink("../andere/Makro.dat", root + "/zweite/Makro.dat");
    fs::create_directory(root + "/dritte");
    fs::create_symlink("../bin/Makro.dat", root + "/dritte/Makro.dat");  // a chain of two links
    const std::set<std::string> before = Tree();

    FolderClaim first;
    ASSERT_EQ(first.Claim(folder), ClaimResult::Held);
    for (const char* other : {"/zweite", "/dritte", "/andere"})
        EXPECT_EQ(FolderClaim().Claim(root + other), ClaimResult::Taken) << other;
    first.Release();
    FolderClaim second;
    EXPECT_EQ(second.Claim(root + "/zweite"), ClaimResult::Held);
    EXPECT_EQ(FolderClaim().Claim(folder), ClaimResult::Taken);
    second.Release();
    EXPECT_EQ(Tree(), before);

    // A link that another user owns is not followed, so it joins no claim.
    const passwd* nobody = ::getpwnam("nobody");
    if (::getuid() != 0 || !nobody) return;
    ASSERT_EQ(::lchown((root + "/zweite/Makro.dat").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(first.Claim(folder), ClaimResult::Held);
    EXPECT_EQ(FolderClaim().Claim(root + "/zweite"), ClaimResult::Held);
}

// Whatever way the first program ends, its claim on the shared file's folder ends with it.
TEST_F(FolderClaimTest, AKilledProgramLeavesNoClaimOnTheFileItLinkedTo) {
    const std::string shared = root + "/andere";
    fs::rename(folder + "/Makro.dat", shared + "/Makro.dat");
    fs::create_symlink(shared + "/Makro.dat", folder + "/Makro.dat");
    fs::create_directory(root + "/zweite");
    fs::create_symlink(shared + "/Makro.dat", root + "/zweite/Makro.dat");
    Child child;
    ASSERT_EQ(HoldInChild(folder, child), ClaimResult::Held);
    FolderClaim claim;
    EXPECT_EQ(claim.Claim(root + "/zweite"), ClaimResult::Taken);
    Kill(child);
    EXPECT_EQ(claim.Claim(root + "/zweite"), ClaimResult::Held);
}

}  // namespace
}  // namespace korvo::store
