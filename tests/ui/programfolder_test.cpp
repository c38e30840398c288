// Where the program lies, also without /proc: the path it was started by, as the system found
// it; nothing at all rather than the root folder.
#include "platform/window/programfolder.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace korvo::window {
namespace {

namespace fs = std::filesystem;

// Replaces "<T>" by the test folder.
std::string Expand(std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find("<T>")) != std::string::npos;) text.replace(at, 3, folder);
    return text;
}

struct StartCase {
    const char* name;
    const char* argv0;
    const char* workingFolder;        // below the test folder
    std::optional<std::string> path;  // PATH; none: unset
    const char* folder;               // expected
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// A folder with an executable bin/prog, a plain file bin/data, a link to the program and an
// empty tools folder.
class StartFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "start-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = fs::canonical(pattern).string();
        fs::create_directories(m_folder + "/bin");
        fs::create_directories(m_folder + "/tools");
        fs::create_directories(m_folder + "/link");
        std::ofstream(m_folder + "/bin/prog") << "#!/bin/sh\n";
        ::chmod((m_folder + "/bin/prog").c_str(), 0755);
        std::ofstream(m_folder + "/bin/data") << "data\n";
        fs::create_symlink("../bin/prog", m_folder + "/link/prog");
        m_cwd = fs::current_path();
        if (const char* path = std::getenv("PATH")) m_path = path;
    }
    void TearDown() override {
        fs::current_path(m_cwd);
        if (m_path)
            ::setenv("PATH", m_path->c_str(), 1);
        else
            ::unsetenv("PATH");
        fs::remove_all(m_folder);
    }
    std::string m_folder;
    fs::path m_cwd;
    std::optional<std::string> m_path;
};

class StartPath : public StartFolder, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPath, NamesTheFolderOfTheExecutableAsTheSystemFoundIt) {
    const StartCase& c = GetParam();
    fs::current_path(m_folder + "/" + c.workingFolder);
    if (c.path)
        ::setenv("PATH", Expand(*c.path, m_folder).c_str(), 1);
    else
        ::unsetenv("PATH");
    EXPECT_EQ(FolderOfStartPath(Expand(c.argv0, m_folder).c_str()), Expand(c.folder, m_folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPath,
    ::testing::Values(
        StartCase{"Absolute", "<T>/bin/prog", "", "/usr/bin", "<T>/bin"},
        StartCase{"RelativeToTheWorkingFolder", "./bin/prog", "", "/usr/bin", "<T>/bin"},
        StartCase{"RelativeWithoutDot", "bin/prog", "", std::nullopt, "<T>/bin"},
        StartCase{"UpwardsFromTheWorkingFolder", "../bin/prog", "tools", "", "<T>/bin"},
        StartCase{"ThroughASymbolicLink", "<T>/link/prog", "", "/usr/bin", "<T>/bin"},
        StartCase{"BareNameAlongPath", "prog", "", "<T>/tools:<T>/bin", "<T>/bin"},
        StartCase{"BareNameInTheWorkingFolderByAnEmptyEntry", "prog", "bin",
                  "/nonexistent:", "<T>/bin"},
        StartCase{"BareNameNotOnPath", "prog", "bin", "<T>/tools", ""},
        StartCase{"BareNameWithoutPath", "prog", "bin", std::nullopt, ""},
        StartCase{"NotExecutable", "<T>/bin/data", "", "/usr/bin", ""},
        StartCase{"Missing", "<T>/bin/ghost", "", "/usr/bin", ""},
        StartCase{"AFolder", "<T>/bin", "", "/usr/bin", ""},
        StartCase{"Empty", "", "", "/usr/bin", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartFolder, TellsWhereTheProgramLiesWhenProcCannot) {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ProgramFolder(), fs::path(exe).parent_path().string());
    ScopedExeLink noProc("/nonexistent/proc/self/exe");
    NoteStartPath((m_folder + "/bin/prog").c_str());
    fs::current_path(m_folder + "/tools");  // later changes of the working folder play no part
    EXPECT_EQ(ProgramFolder(), m_folder + "/bin");
    NoteStartPath("ghost-program-that-is-nowhere");
    EXPECT_EQ(ProgramFolder(), "");
}

// The real thing as root: /proc hidden in a mount namespace of a child.
TEST(ProgramFolderWithoutProc, ComesFromTheStartPath) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(10);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(10);
        if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) ::_exit(10);
        if (fs::exists("/proc/self/exe")) ::_exit(11);
        NoteStartPath(nullptr);
        if (ProgramFolder() != "") ::_exit(12);
        NoteStartPath(exe.c_str());
        ::_exit(ProgramFolder() == fs::path(exe).parent_path().string() ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: /proc still there, 12: a folder without /proc "
                                         "and start path, 13: not the start path's folder";
}

}  // namespace
}  // namespace korvo::window
