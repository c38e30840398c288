#include "store/folderclaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "store/makrofile.h"

namespace korvo::store {
namespace {

bool SameFolder(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A folder that some users may write and enter but not read: there a program cannot lock the
// folder itself, so every program there, of whichever user, meets at the lock file as well.
bool HiddenFromAWriter(mode_t mode) {
    for (const mode_t r : {S_IRUSR, S_IRGRP, S_IROTH}) {
        const mode_t wx = (r >> 1) | (r >> 2);
        if ((mode & wx) == wx && !(mode & r)) return true;
    }
    return false;
}

}  // namespace

FolderClaim::~FolderClaim() { Release(); }

// Up to three holds on the folder: a name in the abstract socket namespace, which needs no
// right on the folder; a flock on the open folder where it can be read, which also reaches
// programs of another network namespace; and, where it cannot be read, a flock on the lock file
// in it, which does the same. Any one taken means another program runs on it.
ClaimResult FolderClaim::ClaimFolder(int folder) {
    struct stat st;
    if (::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return ClaimResult::Unavailable;
    ClaimResult bySocket = ClaimResult::Unavailable;
    if (const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); socket >= 0) {
        const std::string name = "KorvoZant/Makro.dat/" +
                                 std::to_string(static_cast<unsigned long long>(st.st_dev)) + "/" +
                                 std::to_string(static_cast<unsigned long long>(st.st_ino));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path + 1, sizeof address.sun_path - 1);  // [0] stays 0: abstract
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), size) == 0;
        bySocket = Keep(socket, bound, !bound && errno == EADDRINUSE);
    }
    if (bySocket == ClaimResult::Taken) return bySocket;

    // flock belongs to the open folder, not to a path; closing the last descriptor drops it.
    ClaimResult byLock = ClaimResult::Unavailable;
    const int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) byLock = Lock(dir);
    if (byLock == ClaimResult::Taken) return byLock;

    // Made only where it is needed, and locked wherever it is there; it stays, as a lock of
    // nobody's, when the program ends.
    ClaimResult byFile = ClaimResult::Unavailable;
    const bool needed = dir < 0 || HiddenFromAWriter(st.st_mode);
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int file = ::openat(folder, kClaimFileName, kFlags | (needed ? O_CREAT : 0), 0444);
    if (file >= 0) {
        struct stat fileSt;
        const bool plain = ::fstat(file, &fileSt) == 0 && S_ISREG(fileSt.st_mode);
        // Readable by every user who may run a program there, whatever the umask.
        if (plain && fileSt.st_uid == ::geteuid() && (fileSt.st_mode & 0777) != 0444)
            ::fchmod(file, 0444);
        byFile = plain ? Lock(file) : Keep(file, false, false);
    }
    if (byFile == ClaimResult::Taken) return byFile;
    return bySocket == ClaimResult::Held || byLock == ClaimResult::Held ||
                   byFile == ClaimResult::Held
               ? ClaimResult::Held
               : ClaimResult::Unavailable;
}

ClaimResult FolderClaim::Lock(int fd) {
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // Other errors: a file system without such locks (NFS refuses them on a folder).
    return Keep(fd, locked == 0, locked != 0 && errno == EWOULDBLOCK);
}

ClaimResult FolderClaim::Keep(int fd, bool held, bool taken) {
    if (held) {
        m_fds.push_back(fd);
        return ClaimResult::Held;
    }
    ::close(fd);
    return taken ? ClaimResult::Taken : ClaimResult::Unavailable;
}

ClaimResult FolderClaim::Claim(const std::string& folder) {
    Release();
    const int program = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (program < 0) return ClaimResult::Unavailable;
    ClaimResult result = ClaimFolder(program);
    if (result == ClaimResult::Held) {
        // Where "Makro.dat" leads through links, the folder it lies in is another program's too.
        const int real = OpenRealFolder(folder + "/" + kMakroFileName);
        struct stat a, b;
        if (real >= 0 && ::fstat(program, &a) == 0 && ::fstat(real, &b) == 0 && !SameFolder(a, b))
            result = ClaimFolder(real);
        if (real >= 0) ::close(real);
    }
    ::close(program);
    if (result != ClaimResult::Held) Release();
    return result;
}

void FolderClaim::Release() {
    for (const int fd : m_fds) ::close(fd);
    m_fds.clear();
}

}  // namespace korvo::store
