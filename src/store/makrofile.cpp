#include "store/makrofile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::store {
namespace {

constexpr const char* kTempInfix = ".tmp";
// Without blocking, so that a FIFO in its place cannot hold the program before its window, and
// without making a terminal in its place the program's own.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// The kernel's own limit on the symbolic links of one lookup.
constexpr int kMaxLinks = 40;
// At start-up, bytes are compared with an earlier kept copy only up to the size of a table.
constexpr off_t kQuickCompareSize = static_cast<off_t>(kMaxMakroFileSize) + 1;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    // Close and report whether the kernel accepted it.
    bool close() { return ::close(release()) == 0; }

private:
    int m_fd;
};

TempFileProbe& Probe() {
    static TempFileProbe probe;
    return probe;
}

// Where a path leads: the name of its last component in a folder held open. Every symbolic
// link on the way is checked and followed here, never by the kernel, so a link put in place
// after the check is not followed either.
struct Location {
    UniqueFd folder;         // opened with O_PATH
    std::string folderPath;  // as the path and its links spell it; "" for the root folder
    std::string name;

    std::string PathOf(const std::string& entry) const { return folderPath + "/" + entry; }
};

enum class Walk { Found, Refused, Failed };

// The strict form of the kernel's protected symbolic links: only a link of the user the program
// runs as, or of root, says where the program's file lies.
bool Trusted(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

// Pushes the components of `path` so that the first one is popped first.
void PushComponents(std::string_view path, std::vector<std::string>& pending) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = slash + 1;
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// `at` receives the last component, which need not exist; Refused for a link of another user
// anywhere on the way.
Walk Resolve(const std::string& path, Location& at) {
    if (path.empty()) return Walk::Failed;
    const bool absolute = path.front() == '/';
    UniqueFd folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string folderPath = absolute ? "" : ".";
    std::vector<std::string> pending;
    PushComponents(path, pending);
    for (int links = 0; folder.get() >= 0 && !pending.empty();) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        UniqueFd node(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (node.get() < 0 && errno == ENOENT && pending.empty()) {
            at = {std::move(folder), std::move(folderPath), std::move(name)};
            return Walk::Found;
        }
        if (node.get() < 0 || ::fstat(node.get(), &st) != 0) return Walk::Failed;
        if (S_ISLNK(st.st_mode)) {
            if (!Trusted(st)) return Walk::Refused;
            char buffer[PATH_MAX];
            // The target of the very link whose owner was checked.
            const ssize_t n = ::readlinkat(node.get(), "", buffer, sizeof buffer);
            if (++links > kMaxLinks || n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
                return Walk::Failed;
            const std::string_view to(buffer, static_cast<std::size_t>(n));
            if (to.front() == '/') {
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                folderPath.clear();
            }
            PushComponents(to, pending);
            if (pending.empty()) return Walk::Failed;  // the last link names a folder
            continue;
        }
        if (pending.empty()) {
            at = {std::move(folder), std::move(folderPath), std::move(name)};
            return Walk::Found;
        }
        if (!S_ISDIR(st.st_mode)) return Walk::Failed;
        folder = std::move(node);
        folderPath += "/" + name;
    }
    return Walk::Failed;
}

// A file without any write permission bit counts as read-only even for root, who would
// otherwise be allowed to write it.
bool Writable(const Location& at, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::faccessat(at.folder.get(), at.name.c_str(), W_OK, 0) == 0;
}

// Whether this user may make a new file beside the file: what the atomic save and a kept copy
// need. The kernel's own check of a create, so root may in a folder of mode 0555.
bool FolderTakesFiles(const Location& at) {
    return ::faccessat(at.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool HasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
}

// The kernel's rule of a sticky folder: only the owner of the file or of the folder, or who may
// act for any owner, replaces a file there.
bool StickyRefusesRename(const Location& at, const struct stat& file) {
    struct stat folder;
    if (::fstat(at.folder.get(), &folder) != 0 || !(folder.st_mode & S_ISVTX)) return false;
    const uid_t me = ::geteuid();
    return file.st_uid != me && folder.st_uid != me && !HasCapability(CAP_FOWNER);
}

// Whether a save will replace the file by a new one: only then may a kept original share its
// inode.
bool SaveReplaces(const Location& at, const struct stat& file) {
    return FolderTakesFiles(at) && !StickyRefusesRename(at, file);
}

// A write past the file size limit would end the process with SIGXFSZ.
bool FitsSizeLimit(off_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    return limit.rlim_cur == RLIM_INFINITY || static_cast<rlim_t>(size) <= limit.rlim_cur;
}

// The process's umask, without changing it where /proc tells it.
mode_t Umask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

void SyncFolder(const Location& at) {
    UniqueFd dir(::openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Calls `visit` with each name in the folder that begins with `prefix`.
template <typename Visit>
void ForEachEntry(const Location& at, const std::string& prefix, Visit visit) {
    UniqueFd listing(::openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.get() < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.get()), ::closedir);
    if (!dir) return;
    listing.release();
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.starts_with(prefix)) visit(name);
    }
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(
               text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SameBytes(int a, int b, off_t size) {
    constexpr std::size_t kChunk = 256 * 1024;
    std::vector<char> x(kChunk), y(kChunk);
    for (off_t offset = 0; offset < size;) {
        const auto n = static_cast<std::size_t>(std::min<off_t>(size - offset, kChunk));
        if (::pread(a, x.data(), n, offset) != static_cast<ssize_t>(n) ||
            ::pread(b, y.data(), n, offset) != static_cast<ssize_t>(n) ||
            std::memcmp(x.data(), y.data(), n) != 0)
            return false;
        offset += static_cast<off_t>(n);
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string KeptName(const std::string& keptBase, unsigned n) {
    std::string name = keptBase;
    // Appended: GCC 12 at -O3 sees a false overlap in "." + std::to_string(n) (-Wrestrict).
    if (n) name.append(".").append(std::to_string(n));
    return name;
}

// At start-up the program must not wait for a copy or a long comparison; a save may.
enum class Keeping { AtStart, Whole };

// An earlier kept copy that holds the original already: the same file, or the same bytes.
// `undecided`: a copy of the same size was too large to compare at start-up.
std::string AlreadyKept(const Location& at, int fd, const struct stat& original, Keeping keeping,
                        bool& undecided) {
    const std::string keptBase = at.name + kDamagedCopySuffix;
    std::string found;
    ForEachEntry(at, keptBase, [&](std::string_view name) {
        const std::string_view rest = name.substr(keptBase.size());
        if (!found.empty() || !(rest.empty() || (rest[0] == '.' && AllDigits(rest.substr(1)))))
            return;
        const std::string entry(name);
        struct stat st;
        if (::fstatat(at.folder.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_size != original.st_size)
            return;
        if (SameFile(st, original)) {
            found = at.PathOf(entry);
            return;
        }
        if (fd < 0) return;
        if (keeping == Keeping::AtStart && st.st_size > kQuickCompareSize) {
            undecided = true;
            return;
        }
        UniqueFd other(::openat(at.folder.get(), entry.c_str(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (other.get() >= 0 && SameBytes(fd, other.get(), st.st_size)) found = at.PathOf(entry);
    });
    return found;
}

// A new temporary file beside the file, readable by its owner only: "<name>.tmp<pid>-<serial>".
UniqueFd CreateTemp(const Location& at, TempFileKind kind, std::string& name) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = at.name + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        UniqueFd fd(::openat(at.folder.get(), name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() >= 0) {
            if (Probe()) Probe()(at.PathOf(name), kind, TempFileStage::Created);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    name.clear();
    errno = error;
    return UniqueFd();
}

// Copies the data of `from` into `to` region by region, so that holes stay holes.
bool CopyData(int from, int to, off_t size) {
    std::vector<char> chunk(256 * 1024);
    for (off_t pos = 0; pos < size;) {
        const off_t data = ::lseek(from, pos, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) return false;
        off_t end = ::lseek(from, data, SEEK_HOLE);
        end = end < 0 ? size : std::min(end, size);
        for (off_t offset = data; offset < end;) {
            const auto want = static_cast<std::size_t>(std::min<off_t>(end - offset, chunk.size()));
            const ssize_t n = ::pread(from, chunk.data(), want, offset);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || !WriteAllAt(to, chunk.data(), static_cast<std::size_t>(n), offset))
                return false;
            offset += n;
        }
        pos = end;
    }
    return ::ftruncate(to, size) == 0;
}

// A whole copy of the open original under a temporary name; "" on failure, with nothing left.
std::string CopyToTemp(const Location& at, int fd, const struct stat& original) {
    struct stat now;
    if (::fstat(fd, &now) != 0 || !SameFile(now, original) || !FitsSizeLimit(now.st_size))
        return {};
    std::string temp;
    UniqueFd out = CreateTemp(at, TempFileKind::Copy, temp);
    if (out.get() < 0) return {};
    bool ok = CopyData(fd, out.get(), now.st_size);
    ok = ok && ::fchmod(out.get(), now.st_mode & 0777) == 0;
    ok = ok && ::fsync(out.get()) == 0;
    ok = out.close() && ok;
    if (ok && Probe()) Probe()(at.PathOf(temp), TempFileKind::Copy, TempFileStage::Complete);
    if (ok) return temp;
    ::unlinkat(at.folder.get(), temp.c_str(), 0);
    return {};
}

// Gives the whole copy `temp` the name `kept` unless that name is taken.
bool RenameNoReplace(const Location& at, const std::string& temp, const std::string& kept) {
    const int dir = at.folder.get();
    if (::renameat2(dir, temp.c_str(), dir, kept.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: a link fails just as well on a taken name.
    if (::linkat(dir, temp.c_str(), dir, kept.c_str(), 0) != 0) return false;
    ::unlinkat(dir, temp.c_str(), 0);
    return true;
}

struct Kept {
    std::string path;    // "" if not kept
    bool later = false;  // at start-up: a save can still keep it
};

// Keeps the original beside it under the first free name "<name>.defekt", ".1", ...: a hard
// link where the file system allows one (no space, no size limit, atomic), otherwise a whole
// copy, which at start-up is left to the save. Bytes that are kept already are not kept twice.
// `fd` is the open original, or -1 when it cannot be read (then only a link can keep it).
// Without `byLink` only a copy keeps it: the file is to be rewritten in place, which would
// rewrite a link with it.
Kept KeepOriginal(const Location& at, int fd, const struct stat& original, Keeping keeping,
                  bool byLink) {
    bool undecided = false;
    if (std::string kept = AlreadyKept(at, fd, original, keeping, undecided); !kept.empty())
        return {std::move(kept)};
    if (undecided) return {{}, true};

    const std::string keptBase = at.name + kDamagedCopySuffix;
    const int dir = at.folder.get();
    if (!byLink && (fd < 0 || keeping == Keeping::AtStart)) return {{}, fd >= 0};
    for (unsigned n = 0; byLink; ++n) {
        const std::string kept = KeptName(keptBase, n);
        if (::linkat(dir, at.name.c_str(), dir, kept.c_str(), 0) == 0) {
            // The name may have been given to another file since it was opened.
            struct stat st;
            if (::fstatat(dir, kept.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !SameFile(st, original)) {
                ::unlinkat(dir, kept.c_str(), 0);
                return {};
            }
            SyncFolder(at);
            return {at.PathOf(kept)};
        }
        if (errno == EEXIST) continue;
        // Refused for this file (protected hard links) or by the file system: a copy can do.
        const bool copyable =
            fd >= 0 && (errno == EPERM || errno == EMLINK || errno == EXDEV || errno == EOPNOTSUPP);
        if (keeping == Keeping::AtStart || !copyable) return {{}, copyable};
        break;
    }

    const std::string temp = CopyToTemp(at, fd, original);
    if (temp.empty()) return {};
    for (unsigned n = 0;; ++n) {
        const std::string kept = KeptName(keptBase, n);
        if (RenameNoReplace(at, temp, kept)) {
            SyncFolder(at);
            return {at.PathOf(kept)};
        }
        if (errno != EEXIST) break;
    }
    ::unlinkat(dir, temp.c_str(), 0);
    return {};
}

// The temporary file of a writer that no longer runs: "<name>.tmp<pid>-<serial>". A file
// of this process's own pid is left from an earlier boot, since a save removes its own.
void RemoveStaleTemps(const Location& at) {
    const std::string prefix = at.name + kTempInfix;
    ForEachEntry(at, prefix, [&](std::string_view entry) {
        const std::string_view rest = entry.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string_view::npos || !AllDigits(rest.substr(dash + 1))) return;
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (error != std::errc{} || end != rest.data() + dash) return;
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
            ::unlinkat(at.folder.get(), std::string(entry).c_str(), 0);
    });
}

MakroFileState::FileId IdOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsOwed(const MakroFileState& state, const struct stat& st) {
    return state.owed && state.owed->dev == IdOf(st).dev && state.owed->ino == IdOf(st).ino;
}

// At start-up: keeps the original by a link where it can at once, and owes it to the next save
// otherwise. The next save rewrites the file from the table, which lacks what came after the
// damage. A file that could not be read is kept by a link only, and a link only where a save
// will replace the file.
void KeepAtStart(const Location& at, int fd, const struct stat& st, MakroFileState& state) {
    if (state.loaded == LoadResult::Unreadable) fd = -1;
    Kept kept = KeepOriginal(at, fd, st, Keeping::AtStart, SaveReplaces(at, st));
    if (!kept.path.empty()) {
        state.keptAs = std::move(kept.path);
        return;
    }
    state.owed = IdOf(st);
    // Withdrawn by the decision where no save may go, which is also where none could copy it.
    if (kept.later) state.keepsBeforeSaveIn = at.folderPath.empty() ? "/" : at.folderPath;
}

// false while the original that the load left unkept is still in place and cannot be kept.
bool KeepOwedOriginal(const Location& at, const struct stat& existing, MakroFileState& state,
                      bool byLink) {
    if (IsOwed(state, existing)) {
        UniqueFd fd(::openat(at.folder.get(), at.name.c_str(), kReadFlags | O_NOFOLLOW));
        struct stat st;
        if (fd.get() >= 0 && (::fstat(fd.get(), &st) != 0 || !SameFile(st, existing))) fd.reset();
        if (KeepOriginal(at, fd.get(), existing, Keeping::Whole, byLink).path.empty()) return false;
    }
    state.owed.reset();
    state.keepsBeforeSaveIn.clear();
    return true;
}

// An open that fails with ELOOP wherever a symbolic link lies on the way (also where the kernel
// cannot tell, with ENOSYS or EPERM).
int OpenWithoutLinks(const std::string& path, int flags) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
}

bool IsAt(const Location& at, const struct stat& st) {
    struct stat there;
    return ::fstatat(at.folder.get(), at.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(there, st);
}

MakroFileState::Kind KindOf(const struct stat& st) {
    using Kind = MakroFileState::Kind;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
    if (S_ISSOCK(st.st_mode)) return Kind::Socket;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Kind::Device;
    return Kind::File;
}

// Something in place of the file, which the load and every save leave alone.
void NotAFile(MakroFileState& state, const struct stat& st) {
    state.loaded = LoadResult::NotAFile;
    state.kind = KindOf(st);
}

// The open file into the table, and what the load found into `state`: Unreadable on a read
// error, NotAFile for no regular file, Missing where fstat fails.
void ReadInto(MakroTable& table, int fd, struct stat& st, MakroFileState& state) {
    if (::fstat(fd, &st) != 0) return;
    if (!S_ISREG(st.st_mode)) return NotAFile(state, st);
    state.loaded = LoadTableFromStream(table, [fd](unsigned char* into, std::size_t size) -> long {
        for (;;) {
            const ssize_t got = ::read(fd, into, size);
            if (got >= 0 || errno != EINTR) return got;
        }
    });
}

// Where the file cannot be replaced, the file itself is rewritten, as the original program
// does. That is not atomic, so the room is reserved first: a full disk fails before a byte
// changes. An owed original is copied first, where the folder takes the copy. A file with other
// names is left whole: they would be rewritten with it, a kept original among them.
bool RewriteInPlace(const Location& at, const struct stat& old, const std::string& bytes,
                    MakroFileState& state) {
    if (!KeepOwedOriginal(at, old, state, false)) return false;
    UniqueFd fd(::openat(at.folder.get(), at.name.c_str(),
                         O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !SameFile(st, old) ||
        st.st_nlink != 1)
        return false;
    const auto size = static_cast<off_t>(bytes.size());
    if (::posix_fallocate(fd.get(), 0, size) != 0) return false;
    bool ok = WriteAllAt(fd.get(), bytes.data(), bytes.size(), 0);
    ok = ok && ::ftruncate(fd.get(), size) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    return fd.close() && ok;
}

bool NeedsKeeping(const MakroFileState& state) {
    return state.loaded == LoadResult::Damaged || state.loaded == LoadResult::Unreadable;
}

// Reads the file into the table and keeps a damaged original; true with `at` where the path
// leads.
bool ReadAndKeep(MakroTable& table, const std::string& path, MakroFileState& state, Location& at) {
    // Where no link is on the way, one open does it and there is nothing to check.
    UniqueFd direct(OpenWithoutLinks(path, kReadFlags));
    if (direct.get() >= 0 || errno == ENOENT) {
        struct stat st;
        if (direct.get() >= 0) ReadInto(table, direct.get(), st, state);
        const bool found = Resolve(path, at) == Walk::Found;
        if (NeedsKeeping(state)) {
            if (found && IsAt(at, st))
                KeepAtStart(at, direct.get(), st, state);
            else
                state.owed = IdOf(st);  // gone already; a save keeps it should it come back
        }
        return found;
    }
    // A link put in place between the walk and the open is walked again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Walk walk = Resolve(path, at);
        if (walk == Walk::Refused) break;
        if (walk == Walk::Failed) return false;
        UniqueFd fd(::openat(at.folder.get(), at.name.c_str(), kReadFlags | O_NOFOLLOW));
        struct stat st;
        if (fd.get() < 0) {
            if (errno == ELOOP) continue;
            if (errno == ENOENT ||
                ::fstatat(at.folder.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return true;
            if (!S_ISREG(st.st_mode)) {
                NotAFile(state, st);  // a socket, or a folder without read access
            } else if (st.st_size > 0) {
                // A file that is there but cannot be read; its owner can still link it.
                state.loaded = LoadResult::Unreadable;
                KeepAtStart(at, -1, st, state);
            }
            return true;
        }
        ReadInto(table, fd.get(), st, state);
        if (NeedsKeeping(state)) KeepAtStart(at, fd.get(), st, state);
        return true;
    }
    state.loaded = LoadResult::Refused;
    return false;
}

SaveDecision Decide(const Location* at, ClaimResult claim, const MakroFileState& state) {
    using enum SaveWay;
    using enum SaveReason;
    if (claim != ClaimResult::Held) return {None, Unclaimed};
    if (state.loaded == LoadResult::Refused) return {None, ForeignLink};
    if (state.loaded == LoadResult::NotAFile) return {None, NotAFile};
    if (!at) return {None, NoFolder};
    struct stat st;
    if (::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno != ENOENT         ? SaveDecision{None, NoFolder}
               : FolderTakesFiles(*at) ? SaveDecision{Replace, Replaceable}
                                       : SaveDecision{None, CannotCreate};
    if (!S_ISREG(st.st_mode)) return {None, NotAFile};
    if (!Writable(*at, st)) return {None, ReadOnly};
    if (SaveReplaces(*at, st)) return {Replace, Replaceable};
    // Only in place from here on.
    const bool takesFiles = FolderTakesFiles(*at);
    if (st.st_nlink != 1) return {None, OtherNames};
    if (IsOwed(state, st) && !takesFiles) return {None, OriginalNotKept};
    return {InPlace, takesFiles ? RenameRefused : FolderRefusesFiles};
}

void DecideSaves(const Location* at, ClaimResult claim, MakroFileState& state) {
    state.save = Decide(at, claim, state);
    if (state.save.way == SaveWay::None) state.keepsBeforeSaveIn.clear();
}

// A save that found the file cannot be replaced after all: in place from now on, where that may
// go.
bool FallBackInPlace(const Location& at, const struct stat& old, const std::string& bytes,
                     MakroFileState& state, SaveReason reason) {
    if (!RewriteInPlace(at, old, bytes, state)) return false;
    state.save = {SaveWay::InPlace, reason};
    return true;
}

// The new content goes to a temporary file beside the old one, reaches the disk, and only then
// takes the old file's place in one rename: a failure at any point leaves the old file whole.
bool SaveAt(const MakroTable& table, const Location& at, MakroFileState& state) {
    if (state.save.way == SaveWay::None) return false;
    const int dir = at.folder.get();
    struct stat oldStat;
    const bool exists = ::fstatat(dir, at.name.c_str(), &oldStat, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return false;
    // A link found here came after the walk: it is not replaced.
    if (exists && (!S_ISREG(oldStat.st_mode) || !Writable(at, oldStat))) return false;

    const std::string bytes = SerializeTable(table);
    if (!FitsSizeLimit(static_cast<off_t>(bytes.size()))) return false;
    if (exists && state.save.way == SaveWay::InPlace)
        return RewriteInPlace(at, oldStat, bytes, state);

    RemoveStaleTemps(at);
    if (exists && !KeepOwedOriginal(at, oldStat, state, true)) return false;

    // The owner may always read and write the file; the other bits stay as they were.
    const mode_t mode = (exists ? oldStat.st_mode & 07777 : 0666 & ~Umask()) | S_IRUSR | S_IWUSR;
    std::string temp;
    UniqueFd fd = CreateTemp(at, TempFileKind::Table, temp);
    if (fd.get() < 0) {
        const bool refused = errno == EACCES || errno == EPERM;
        return exists && refused &&
               FallBackInPlace(at, oldStat, bytes, state, SaveReason::FolderRefusesFiles);
    }
    bool ok = WriteAllAt(fd.get(), bytes.data(), bytes.size(), 0);
    // The user's file stays the user's when root saves it; others may not give files away. The
    // group comes first, so that the mode never opens the file to another group, and the owner
    // last, while the file is still ours to change.
    const auto chownOk = [](int result) { return result == 0 || errno == EPERM; };
    if (ok && exists) ok = chownOk(::fchown(fd.get(), static_cast<uid_t>(-1), oldStat.st_gid));
    ok = ok && ::fchmod(fd.get(), mode) == 0;
    if (ok && exists) ok = chownOk(::fchown(fd.get(), oldStat.st_uid, static_cast<gid_t>(-1)));
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok && Probe()) Probe()(at.PathOf(temp), TempFileKind::Table, TempFileStage::Complete);
    if (!ok) {
        ::unlinkat(dir, temp.c_str(), 0);
        return false;
    }
    if (::renameat(dir, temp.c_str(), dir, at.name.c_str()) != 0) {
        // A sticky folder keeps this user from replacing another's file.
        const bool refused = errno == EPERM || errno == EACCES;
        ::unlinkat(dir, temp.c_str(), 0);
        return exists && refused &&
               FallBackInPlace(at, oldStat, bytes, state, SaveReason::RenameRefused);
    }
    // Make the rename itself durable; the new file is complete either way.
    SyncFolder(at);
    return true;
}

}  // namespace

std::string MakroFilePath(const MakroTable& table) {
    return table.folder.empty() ? std::string() : table.folder + "/" + kMakroFileName;
}

MakroFileState LoadTable(MakroTable& table, const std::string& path, ClaimResult claim) {
    MakroFileState state;
    Location at;
    const bool found = ReadAndKeep(table, path, state, at);
    DecideSaves(found ? &at : nullptr, claim, state);
    return state;
}

MakroFileState LoadTable(MakroTable& table, const std::string& path) {
    return LoadTable(table, path, ClaimResult::Held);
}

int OpenRealFolder(const std::string& path) {
    Location at;
    return Resolve(path, at) == Walk::Found ? at.folder.release() : -1;
}

bool SaveTable(const MakroTable& table, const std::string& path, MakroFileState& state) {
    Location at;
    return Resolve(path, at) == Walk::Found && SaveAt(table, at, state);
}

bool SaveTable(const MakroTable& table, const std::string& path) {
    MakroFileState nothingLoaded;
    Location at;
    if (Resolve(path, at) != Walk::Found) return false;
    DecideSaves(&at, ClaimResult::Held, nothingLoaded);
    return SaveAt(table, at, nothingLoaded);
}

ScopedTempFileProbe::ScopedTempFileProbe(TempFileProbe probe)
    : ScopedOverride(Probe(), std::move(probe)) {}

}  // namespace korvo::store
