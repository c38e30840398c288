#pragma once

#include <string>
#include <vector>

namespace korvo::store {

enum class ClaimResult {
    Held,         // this claim holds the folder
    Taken,        // another running claim holds it, in this process or another
    Unavailable,  // the folder cannot be found or claimed: nothing is held
};

// The lock file of a folder that some users may write but not read.
inline constexpr const char* kClaimFileName = ".Makro.dat.belegt";

// One program per "Makro.dat": two programs that loaded the same file would each save over the
// other's changes. The claim holds the program folder and, where "Makro.dat" leads through
// symbolic links, the folder in which the file really lies; the file itself cannot carry it,
// since every save gives it a new inode. Each folder is held by its device and inode, so every
// path that reaches it (a symbolic link, a bind mount) meets the same claim, and by a lock on
// the folder, which reaches programs in another network namespace too. Only in a folder that
// some users may write but not read does it make a file, the lock file; the system drops the
// claim when the process ends in any way.
class FolderClaim {
public:
    FolderClaim() = default;
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    // Gives up what this object held, then claims `folder` and the folder of its "Makro.dat".
    ClaimResult Claim(const std::string& folder);
    void Release();
    bool Held() const { return !m_fds.empty(); }

private:
    ClaimResult ClaimFolder(int folder);
    // Holds `fd` by an exclusive flock where it can, else closes it.
    ClaimResult Lock(int fd);
    // Holds `fd` where `held`, else closes it.
    ClaimResult Keep(int fd, bool held, bool taken);

    std::vector<int> m_fds;
};

}  // namespace korvo::store
