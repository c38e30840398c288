#include "store/folderclaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace korvo::store {

FolderClaim::~FolderClaim() { Release(); }

ClaimResult FolderClaim::Claim(const std::string& folder) {
    Release();
    // flock belongs to the open folder, not to a path; closing the last descriptor drops it.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ClaimResult::Unavailable;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        m_fd = fd;
        return ClaimResult::Held;
    }
    // Other errors: a file system without such locks (NFS refuses them on a folder).
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? ClaimResult::Taken : ClaimResult::Unavailable;
}

void FolderClaim::Release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

}  // namespace korvo::store
