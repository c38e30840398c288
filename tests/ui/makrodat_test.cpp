// What the program says at start-up about a "Makro.dat" it cannot simply use, and what its
// saves do afterwards: an unreadable file, another user's link, a large damaged original that
// is copied only before the first save or that no save may replace, a kept original that a save
// must leave whole, something that is no file, a path outside the code page, no program folder
// or no claim on it, and a file size limit.
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "appfixture.h"
#include "platform/window/waitcursor.h"
#include "res/resource.h"
#include "support/capabilities.h"

namespace korvo::uitest {
namespace {

namespace fs = std::filesystem;
using testsupport::ScopedWithoutCapabilities;

const std::string kSaveError = "Die Makrodaten konnten nicht gespeichert werden";
const std::string kUnclaimed =
    "Es kann nicht sichergestellt werden, dass nur dieses Programm die Datei „Makro.dat“ "
    "bearbeitet.\r\nDamit keine Änderungen verloren gehen, können in diesem Programm keine "
    "Änderungen gespeichert werden.";

class MakroDat : public AppTest {
protected:
    // A new macro confirmed as it comes: one save.
    void NewMacro() {
        driver.Expect(res::IDD_MAKROATTRIBUTES, [](window::Dialog& d) { Click(d, window::IDOK); });
        Command(res::ID_FILE_NEW);
    }
    static bool SaveFailed(const UiDriver::Box& box) {
        return box.text == kSaveError && box.caption == "Fehler beim Speichern" &&
               box.type == (window::MB_ICONEXCLAMATION | window::MB_OK);
    }
    // Gives "Makro.dat" to `nobody` and starts the program as root without the rights of an
    // owner, which stay dropped for the rest of the test; the one start-up message, or "".
    std::string StartOnAnotherUsersFile(const passwd* nobody) {
        EXPECT_EQ(::chown(DatPath().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        m_notOwner.emplace(std::initializer_list<int>{CAP_FOWNER, CAP_DAC_OVERRIDE});
        if (!m_notOwner->Dropped()) return "";
        Start();
        return driver.boxes.size() == 1 ? driver.boxes[0].text : "";
    }
    // The user nobody, whose files root may not link once it drops the rights of an owner;
    // nullptr where the test cannot have that.
    static const passwd* NobodyUnderProtectedLinks() {
        int protectedLinks = 0;
        std::ifstream("/proc/sys/fs/protected_hardlinks") >> protectedLinks;
        return ::geteuid() == 0 && protectedLinks == 1 ? ::getpwnam("nobody") : nullptr;
    }
    static std::string Damaged() {
        store::MakroTable table = SampleTable();
        table.macros[2].command = 31;  // damage, which the load mends
        return store::SerializeTable(table);
    }
    void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::optional<ScopedWithoutCapabilities> m_notOwner;
};

TEST_F(MakroDat, AnUnreadableFileIsReportedWithWhereItIsKept) {
    WriteTable(SampleTable(), folder.Path());
    const std::string original = DatBytes();
    ASSERT_EQ(::chmod(DatPath().c_str(), 0200), 0);
    {
        // Root reads every file; without these rights it meets the mode as the owner does.
        ScopedWithoutCapabilities owner({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
        if (::geteuid() == 0 && !owner.Dropped()) GTEST_SKIP() << "cannot drop capabilities";
        Start();
    }
    EXPECT_EQ(List().GetItemCount(), 0);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text,
              "Die Datei „Makro.dat“ konnte nicht gelesen werden.\r\nEs konnten keine Makros "
              "gelesen werden.\r\nDie ursprüngliche Datei wurde unverändert aufbewahrt als:\r\n" +
                  folder.File("Makro.dat.defekt"));
    EXPECT_EQ(driver.boxes[0].caption, "Tamsel Korvo Pelmarin");
    EXPECT_EQ(driver.boxes[0].type, window::MB_ICONEXCLAMATION | window::MB_OK);

    NewMacro();
    struct stat st {};
    ASSERT_EQ(::stat(DatPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the owner reads what the next start must read";
    EXPECT_EQ(DatTable().count, 1);
    EXPECT_EQ(driver.boxes.size(), 1u);
    fs::permissions(folder.File("Makro.dat.defekt"), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadFile(folder.File("Makro.dat.defekt")), original);
}

TEST_F(MakroDat, AnotherUsersLinkIsLeftAloneAndEverySaveFails) {
    if (::geteuid() != 0 || !::getpwnam("nobody"))
        GTEST_SKIP() << "needs root to give a link to the user nobody";
    TempFolder secret;
    const std::string secretFile = secret.File("secret.conf");
    Put(secretFile, Damaged());
    ASSERT_EQ(::chmod(secretFile.c_str(), 0600), 0);
    fs::create_symlink(secretFile, DatPath());
    ASSERT_EQ(::lchown(DatPath().c_str(), ::getpwnam("nobody")->pw_uid, static_cast<gid_t>(-1)), 0);
    Start();
    EXPECT_EQ(List().GetItemCount(), 0);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text,
              "Die Datei „Makro.dat“ führt über einen symbolischen Link, der einem anderen "
              "Benutzer gehört, und bleibt daher unberührt.\r\nSie wird weder gelesen noch "
              "aufbewahrt noch überschrieben: Die Makroliste ist leer, und Änderungen können "
              "nicht gespeichert werden.");
    EXPECT_EQ(driver.boxes[0].type, window::MB_ICONEXCLAMATION | window::MB_OK);

    NewMacro();
    NewMacro();
    ASSERT_EQ(driver.boxes.size(), 3u);
    EXPECT_TRUE(SaveFailed(driver.boxes[1]));
    EXPECT_TRUE(SaveFailed(driver.boxes[2]));
    EXPECT_EQ(List().GetItemCount(), 2) << "the change stays in memory";
    EXPECT_EQ(fs::read_symlink(DatPath()), secretFile);
    EXPECT_EQ(ReadFile(secretFile), Damaged());
    EXPECT_EQ(std::distance(fs::directory_iterator(secret.Path()), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

// Root without the right to link another user's file, as under protected hard links.
TEST_F(MakroDat, ALargeDamagedOriginalIsCopiedUnderTheWaitCursorBeforeTheFirstSave) {
    const passwd* nobody = NobodyUnderProtectedLinks();
    if (!nobody) GTEST_SKIP() << "needs root, a file of the user nobody, and protected hard links";
    WriteTable(SampleTable(), folder.Path());
    // Bytes behind the last record: damage, in a sparse file of 64 MiB.
    ASSERT_EQ(::truncate(DatPath().c_str(), 64 << 20), 0);
    const std::string original = DatBytes();
    EXPECT_EQ(StartOnAnotherUsersFile(nobody),
              "Die Datei „Makro.dat“ ist beschädigt.\r\nEs konnten 5 Makros gelesen werden.\r\n"
              "Die ursprüngliche Datei wird vor dem ersten Speichern unverändert aufbewahrt, im "
              "Ordner:\r\n" +
                  folder.Path());
    EXPECT_FALSE(fs::exists(folder.File("Makro.dat.defekt"))) << "start-up waits for no copy";

    bool waitCursor = false;
    store::ScopedTempFileProbe probe(
        [&](const std::string&, store::TempFileKind kind, store::TempFileStage) {
            if (kind == store::TempFileKind::Copy) waitCursor = window::IsWaitCursorShown();
        });
    SelectRows(List(), {0});
    Command(res::ID_MAKRO_KOPIEREN);
    EXPECT_TRUE(waitCursor);
    EXPECT_FALSE(window::IsWaitCursorShown());
    EXPECT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(ReadFile(folder.File("Makro.dat.defekt")), original);
    EXPECT_EQ(DatTable().count, 6);
}

// A copy is promised only where a save may replace the file: here the file is read-only and
// another user's, so it can be neither linked nor replaced.
TEST_F(MakroDat, ADamagedOriginalThatNoSaveMayReplaceIsPromisedNoCopy) {
    const passwd* nobody = NobodyUnderProtectedLinks();
    if (!nobody) GTEST_SKIP() << "needs root, a file of the user nobody, and protected hard links";
    Put(DatPath(), Damaged());
    ASSERT_EQ(::chmod(DatPath().c_str(), 0444), 0);
    EXPECT_EQ(StartOnAnotherUsersFile(nobody),
              "Die Datei „Makro.dat“ ist schreibgeschützt, daher können in diesem Programm keine "
              "Änderungen gespeichert werden.\r\n"
              "Die Datei „Makro.dat“ ist beschädigt.\r\nEs konnten 5 Makros gelesen werden.\r\n"
              "Die ursprüngliche Datei konnte nicht aufbewahrt werden. Sie wird erst "
              "überschrieben, wenn sie aufbewahrt werden kann.");
    NewMacro();
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_TRUE(SaveFailed(driver.boxes[1]));
    EXPECT_EQ(DatBytes(), Damaged());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

struct NotAFileCase {
    const char* name;
    std::function<bool(const std::string& path)> make;
    const char* kind;
};

class StartOnNotAFile : public MakroDat, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(StartOnNotAFile, IsReportedAndLeftAlone) {
    ASSERT_TRUE(GetParam().make(DatPath()));
    struct stat before {};
    ASSERT_EQ(::lstat(DatPath().c_str(), &before), 0);
    Start();
    EXPECT_EQ(List().GetItemCount(), 0);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text,
              "„Makro.dat“ ist keine gewöhnliche Datei, sondern " + std::string(GetParam().kind) +
                  ", und bleibt daher unberührt.\r\nDie Makroliste ist leer. Änderungen können "
                  "erst gespeichert werden, wenn „Makro.dat“ dort entfernt ist. „Makro.dat“ liegt "
                  "im Ordner:\r\n" +
                  folder.Path());
    EXPECT_EQ(driver.boxes[0].type, window::MB_ICONEXCLAMATION | window::MB_OK);
    NewMacro();
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_TRUE(SaveFailed(driver.boxes[1]));
    struct stat after {};
    ASSERT_EQ(::lstat(DatPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StartOnNotAFile,
    ::testing::Values(
        NotAFileCase{"Folder", [](const std::string& p) { return fs::create_directory(p); },
                     "ein Ordner"},
        NotAFileCase{"Fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                     "eine benannte Pipe (FIFO)"},
        NotAFileCase{"Device",
                     [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
                     "eine Gerätedatei"}),
    [](const ::testing::TestParamInfo<NotAFileCase>& info) { return info.param.name; });

TEST_F(MakroDat, AKeptPathOutsideTheCodePageIsShownAsTheFileSystemNamesIt) {
    const std::string office = folder.File("Büro 日本");
    fs::create_directory(office);
    window::ScopedProgramFolder programFolder(office);
    Put(office + "/Makro.dat", Damaged());
    Start();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text,
              "Die Datei „Makro.dat“ ist beschädigt.\r\nEs konnten 5 Makros gelesen werden.\r\n"
              "Die ursprüngliche Datei wurde unverändert aufbewahrt als:\r\n" +
                  office + "/Makro.dat.defekt");
    EXPECT_TRUE(fs::exists(office + "/Makro.dat.defekt"));
}

const std::string kDamagedAndKept =
    "Die Datei „Makro.dat“ ist beschädigt.\r\nEs konnten 5 Makros gelesen werden.\r\nDie "
    "ursprüngliche Datei wurde unverändert aufbewahrt als:\r\n";

ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Root may make files in a program folder of mode 0555: "Kopieren" replaces "Makro.dat", and the
// original kept by a hard link at start-up stays as it was.
TEST_F(MakroDat, AKeptOriginalStaysWholeWhenRootSavesInAFolderOfMode0555) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, who may write any folder";
    Put(DatPath(), Damaged());
    ASSERT_EQ(::chmod(DatPath().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    const ino_t original = Inode(DatPath());
    Start();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, kDamagedAndKept + folder.File("Makro.dat.defekt"));
    SelectRows(List(), {0});
    Command(res::ID_MAKRO_KOPIEREN);
    EXPECT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(DatTable().count, 6);
    EXPECT_NE(Inode(DatPath()), original);
    EXPECT_EQ(ReadFile(folder.File("Makro.dat.defekt")), Damaged());
    ::chmod(folder.Path().c_str(), 0755);
}

// Root kept the original by a hard link and ended; then a user who may write the file but not
// its folder starts there. A save in place would rewrite the kept original with the file, so
// that user's program says it saves nothing, and does not.
TEST_F(MakroDat, AKeptOriginalIsNotRewrittenByAUsersSaveInPlace) {
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (!nobody) GTEST_SKIP() << "needs root and the user nobody";
    Put(DatPath(), Damaged());
    ASSERT_EQ(::chmod(DatPath().c_str(), 0666), 0);
    ASSERT_EQ(::chown(DatPath().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(folder.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    Start();
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, kDamagedAndKept + folder.File("Makro.dat.defekt"));
    app.reset();
    driver.boxes.clear();

    // Root without the rights of an owner meets the folder of mode 0755 as another user would.
    m_notOwner.emplace(std::initializer_list<int>{CAP_FOWNER, CAP_DAC_OVERRIDE});
    ASSERT_TRUE(m_notOwner->Dropped());
    Start();
    EXPECT_EQ(List().GetItemCount(), 5);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text,
              "Die Datei „Makro.dat“ kann hier nur an Ort und Stelle überschrieben werden und hat "
              "weitere Namen (harte Links), die sich mit ihr ändern würden, daher können in "
              "diesem Programm keine Änderungen gespeichert werden.\r\n" +
                  kDamagedAndKept + folder.File("Makro.dat.defekt"));
    SelectRows(List(), {0});
    Command(res::ID_MAKRO_KOPIEREN);
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_TRUE(SaveFailed(driver.boxes[1]));
    EXPECT_EQ(DatBytes(), Damaged());
    EXPECT_EQ(ReadFile(folder.File("Makro.dat.defekt")), Damaged());
}

// From now on every socket and flock call of this thread fails, so no claim can be had.
bool RefuseClaims() {
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
    constexpr unsigned kArch = 0;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 2, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return kArch != 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A program folder that any save could write, but no claim: the program says so and saves
// nothing. The filter that refuses the claim cannot be undone, so a copy of this test runs it.
TEST_F(MakroDat, AWritableFolderWithoutAClaimSavesNothing) {
    if (std::getenv("KORVO_CLAIMS_REFUSED")) {
        ASSERT_TRUE(RefuseClaims());
        WriteTable(SampleTable(), folder.Path());
        const std::string before = DatBytes();
        Start();
        EXPECT_EQ(List().GetItemCount(), 5);
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].text, kUnclaimed);
        NewMacro();
        ASSERT_EQ(driver.boxes.size(), 2u);
        EXPECT_TRUE(SaveFailed(driver.boxes[1]));
        EXPECT_EQ(DatBytes(), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
        return;
    }
#if !defined(__x86_64__) && !defined(__aarch64__)
    GTEST_SKIP() << "no system call filter written for this machine";
#endif
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("KORVO_CLAIMS_REFUSED", "1", 1);
        const std::string filter =
            "--gtest_filter=MakroDat.AWritableFolderWithoutAClaimSavesNothing";
        char* argv[] = {const_cast<char*>("ui_tests"), const_cast<char*>(filter.c_str()), nullptr};
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy failed: " << status;
}

// Without a folder there is nothing to claim either, and the program says so.
TEST_F(MakroDat, WithoutAProgramFolderNothingIsReadOrWritten) {
    window::ScopedProgramFolder nowhere("");
    const bool existed = fs::exists("/Makro.dat");
    const std::string before = existed ? ReadFile("/Makro.dat") : "";
    Start();
    EXPECT_EQ(List().GetItemCount(), 0);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, kUnclaimed);
    NewMacro();
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_TRUE(SaveFailed(driver.boxes[1]));
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(fs::exists("/Makro.dat"), existed);
    if (existed) {
        EXPECT_EQ(ReadFile("/Makro.dat"), before);
    }
}

// The kernel would end the program with SIGXFSZ; the signal keeps its default here.
TEST_F(MakroDat, UnderAFileSizeLimitKopierenFailsAndKeepsTheCopy) {
    const store::MakroTable table = SampleTable();
    Start(&table);
    const std::string before = DatBytes();
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SelectRows(List(), {0});
    Command(res::ID_MAKRO_KOPIEREN);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_TRUE(SaveFailed(driver.boxes[0]));
    EXPECT_EQ(List().GetItemCount(), 6);
    EXPECT_EQ(List().table.count, 6);
    EXPECT_EQ(DatBytes(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace korvo::uitest
