// Where the program lies, also without /proc: the path it was really executed by; nothing at
// all rather than the root folder.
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

#include "platform/window/application.h"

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
    const char* executed;
    const char* workingFolder;  // below the test folder
    const char* folder;         // expected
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
    }
    void TearDown() override {
        fs::current_path(m_cwd);
        fs::remove_all(m_folder);
    }
    std::string m_folder;
    fs::path m_cwd;
};

class StartPath : public StartFolder, public ::testing::WithParamInterface<StartCase> {};

// The path given to the exec call is taken as the call took it: a bare name is a name in the
// working folder, never looked up along PATH.
TEST_P(StartPath, NamesTheFolderOfTheExecutableAsTheExecCallFoundIt) {
    const StartCase& c = GetParam();
    fs::current_path(m_folder + "/" + c.workingFolder);
    EXPECT_EQ(FolderOfExecutedPath(Expand(c.executed, m_folder).c_str()),
              Expand(c.folder, m_folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPath,
    ::testing::Values(StartCase{"Absolute", "<T>/bin/prog", "", "<T>/bin"},
                      StartCase{"RelativeToTheWorkingFolder", "./bin/prog", "", "<T>/bin"},
                      StartCase{"RelativeWithoutDot", "bin/prog", "", "<T>/bin"},
                      StartCase{"UpwardsFromTheWorkingFolder", "../bin/prog", "tools", "<T>/bin"},
                      StartCase{"ThroughASymbolicLink", "<T>/link/prog", "", "<T>/bin"},
                      StartCase{"BareNameInTheWorkingFolder", "prog", "bin", "<T>/bin"},
                      StartCase{"BareNameElsewhere", "prog", "tools", ""},
                      StartCase{"NotExecutable", "<T>/bin/data", "", ""},
                      StartCase{"Missing", "<T>/bin/ghost", "", ""},
                      StartCase{"AFolder", "<T>/bin", "", ""}, StartCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartFolder, TellsWhereTheProgramLiesWhenProcCannot) {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ProgramFolder(), fs::path(exe).parent_path().string());
    ScopedExeLink noProc("/nonexistent/proc/self/exe");
    NoteExecutedPath((m_folder + "/bin/prog").c_str());
    fs::current_path(m_folder + "/tools");  // later changes of the working folder play no part
    EXPECT_EQ(ProgramFolder(), m_folder + "/bin");
    NoteExecutedPath("ghost-program-that-is-nowhere");
    EXPECT_EQ(ProgramFolder(), "");
}

// The real thing as root: a copy of this test executed under a false argv[0], which must play
// no part, hides /proc in a mount namespace of its own and starts up as the program does, with
// the application that main builds from its arguments.
TEST(ProgramFolderWithoutProc, ComesFromTheExecutedPath) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
    if (const char* check = std::getenv("KORVO_PROGRAMFOLDER_CHECK")) {
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(10);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(10);
        if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) ::_exit(10);
        if (fs::exists("/proc/self/exe")) ::_exit(11);
        if (ProgramFolder() != "") ::_exit(12);
        int argc = 1;
        char* argv[] = {const_cast<char*>("/usr/bin/false"), nullptr};
        int result = 13;
        {
            Application application(argc, argv);
            if (ProgramFolder() == check) result = 0;
        }
        ::_exit(result);
    }
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string folder = fs::path(exe).parent_path().string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("KORVO_PROGRAMFOLDER_CHECK", folder.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string filter = "--gtest_filter=ProgramFolderWithoutProc.*";
        char* argv[] = {const_cast<char*>("/usr/bin/false"), const_cast<char*>(filter.c_str()),
                        nullptr};
        ::execv(exe.c_str(), argv);
        ::_exit(14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "11: /proc still there, 12: a folder before the start-up, 13: not the "
           "executed path's folder, 14: no exec";
}

}  // namespace
}  // namespace korvo::window
