#pragma once

#include <string>

namespace korvo::store {

enum class ClaimResult {
    Held,         // this claim holds the folder
    Taken,        // another running claim holds it, in this process or another
    Unavailable,  // the folder cannot be opened or locked: nothing is held
};

// One program per folder: two programs that loaded the same "Makro.dat" would each save over
// the other's changes. The claim locks the folder itself, so every path that reaches it (a
// symbolic link, a bind mount) meets the same lock; it makes no file, and the system drops it
// when the process ends in any way.
class FolderClaim {
public:
    FolderClaim() = default;
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    // Gives up what this object held, then claims `folder`.
    ClaimResult Claim(const std::string& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace korvo::store
