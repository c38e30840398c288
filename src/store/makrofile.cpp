#include "store/makrofile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "store/codecs.h"

namespace korvo::store {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kMacroFixedSize = 13;
constexpr std::size_t kActionFixedSize = 6;
// The largest file the writer makes: 50 macros of 50 actions, every text 255 bytes. Nothing
// that a reader takes lies behind it, so a longer file is read only this far, plus one byte
// that shows it is damaged.
constexpr std::size_t kMaxFileSize =
    kHeaderSize + kMaxMacros * (kMacroFixedSize + FixedText::kCapacity +
                                kMaxActions * (kActionFixedSize + FixedText::kCapacity));
constexpr const char* kTempInfix = ".tmp";

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    // Close and report whether the kernel accepted it.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads the packed fields of a file held in memory.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_p(data), m_end(data + size) {}

    bool U8(std::uint8_t& v) {
        if (!Has(1)) return false;
        v = *m_p++;
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (!Has(2)) return false;
        v = static_cast<std::uint16_t>(m_p[0] | m_p[1] << 8);
        m_p += 2;
        return true;
    }
    bool I32(std::int32_t& v) {
        if (!Has(4)) return false;
        v = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m_p[0]) | static_cast<std::uint32_t>(m_p[1]) << 8 |
            static_cast<std::uint32_t>(m_p[2]) << 16 | static_cast<std::uint32_t>(m_p[3]) << 24);
        m_p += 4;
        return true;
    }
    // A length byte and its text; the text ends at its first zero byte, if any.
    bool Text(FixedText& text) {
        std::uint8_t length;
        if (!U8(length) || !Has(length)) return false;
        const auto* zero = static_cast<const unsigned char*>(std::memchr(m_p, 0, length));
        text.assign(reinterpret_cast<const char*>(m_p),
                    zero ? static_cast<std::size_t>(zero - m_p) : length);
        m_p += length;
        return true;
    }
    bool AtEnd() const { return m_p == m_end; }

private:
    bool Has(std::size_t n) const { return static_cast<std::size_t>(m_end - m_p) >= n; }

    const unsigned char* m_p;
    const unsigned char* m_end;
};

// A record is taken only when it is complete and every field that other code uses as an index
// is in range; otherwise it counts as damage.
bool ReadMacro(Reader& in, Makro& m) {
    if (!in.I32(m.actionCount) || m.actionCount < 0 || m.actionCount > kMaxActions) return false;
    if (!in.Text(m.name) || !in.U16(m.houseCode) || !in.U8(m.address) || !in.U8(m.command) ||
        !in.U8(m.flags) || !in.U16(m.time) || !in.U8(m.input))
        return false;
    if (m.command > kNoTriggerCommand || m.input > 6) return false;
    for (int j = 0; j < m.actionCount; ++j) {
        MakroAction& a = m.actions[j];
        if (!in.U16(a.houseCode) || !in.U8(a.address) || !in.U8(a.command) || !in.U8(a.timeByte) ||
            !in.Text(a.comment))
            return false;
        if (a.command >= kNoTriggerCommand) return false;
    }
    return true;
}

char* PutU16(char* out, std::uint16_t v) {
    *out++ = static_cast<char>(v & 0xFF);
    *out++ = static_cast<char>(v >> 8);
    return out;
}

char* PutI32(char* out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<char>((u >> shift) & 0xFF);
    return out;
}

char* PutText(char* out, const FixedText& text) {
    *out++ = static_cast<char>(text.size());
    // memmove, not memcpy: GCC inlines a copy of at most 255 bytes as a slow "rep movs".
    std::memmove(out, text.data(), text.size());
    return out + text.size();
}

int ClampCount(std::int32_t n, int limit) { return std::clamp<std::int32_t>(n, 0, limit); }

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a path stands for: the end of its chain of symbolic links. "" for a loop.
std::string FinalTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n < 0) return target;
        const std::string_view to(buffer, static_cast<std::size_t>(n));
        target = to.front() == '/' ? std::string(to) : FolderOf(target) + "/" + std::string(to);
    }
    return {};
}

// A file or folder without any write permission bit counts as read-only even for root, who
// would otherwise be allowed to replace it.
bool Writable(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

struct FileHead {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};

// The file from its start, as far as a reader could use it; false on a read error.
bool ReadHead(int fd, const struct stat& st, FileHead& head) {
    const std::size_t capacity =
        std::min(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), kMaxFileSize) + 1;
    head.bytes = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    head.size = 0;
    while (head.size < capacity) {
        const ssize_t got = ::read(fd, head.bytes.get() + head.size, capacity - head.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        head.size += static_cast<std::size_t>(got);
    }
    return true;
}

// Calls `visit` with each name in `folder` that begins with `prefix`.
template <typename Visit>
void ForEachEntry(const std::string& folder, const std::string& prefix, Visit visit) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.starts_with(prefix)) visit(name);
    }
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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

// An earlier kept copy that holds the original already: the same file, or the same bytes.
std::string AlreadyKept(int fd, const struct stat& original, const std::string& folder,
                        const std::string& keptName) {
    std::string found;
    ForEachEntry(folder, keptName, [&](std::string_view name) {
        const std::string_view rest = name.substr(keptName.size());
        if (!found.empty() || !(rest.empty() || (rest[0] == '.' && AllDigits(rest.substr(1)))))
            return;
        const std::string path = folder + "/" + std::string(name);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size != original.st_size)
            return;
        if (st.st_dev == original.st_dev && st.st_ino == original.st_ino) {
            found = path;
            return;
        }
        UniqueFd other(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd >= 0 && other.get() >= 0 && SameBytes(fd, other.get(), st.st_size)) found = path;
    });
    return found;
}

// A whole copy of the open original in a new file `to`; on failure nothing of it stays.
bool CopyInto(int fd, const struct stat& original, const std::string& to, bool& taken) {
    UniqueFd out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, original.st_mode & 0777));
    taken = out.get() < 0 && errno == EEXIST;
    if (out.get() < 0) return false;
    std::vector<char> chunk(256 * 1024);
    bool ok = true;
    for (off_t offset = 0; ok;) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        ok = n > 0 && WriteAll(out.get(), chunk.data(), static_cast<std::size_t>(n));
        offset += n;
    }
    ok = ok && ::fsync(out.get()) == 0;
    ok = out.close() && ok;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Keeps the original `target` beside it under the first free name "<name>.defekt", ".1", ...:
// a hard link where the file system allows one (no space, no size limit, atomic), otherwise a
// full copy. Bytes that are kept already are not kept twice. `fd` is the open original, or -1
// when it cannot be read (then only a link can keep it). Returns the kept path, "" if none.
std::string KeepOriginal(int fd, const struct stat& original, const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string keptName = NameOf(target) + kDamagedCopySuffix;
    if (std::string kept = AlreadyKept(fd, original, folder, keptName); !kept.empty()) return kept;

    bool linkable = true;
    for (unsigned n = 0;; ++n) {
        // Appended: GCC 12 at -O3 sees a false overlap in "." + std::to_string(n) (-Wrestrict).
        std::string kept = folder + "/" + keptName;
        if (n) kept.append(".").append(std::to_string(n));
        if (linkable) {
            if (::link(target.c_str(), kept.c_str()) == 0) {
                SyncFolder(folder);
                return kept;
            }
            if (errno == EEXIST) continue;
            linkable = false;
        }
        bool taken = false;
        if (fd >= 0 && CopyInto(fd, original, kept, taken)) {
            SyncFolder(folder);
            return kept;
        }
        if (!taken) return {};
    }
}

// The temporary file of a writer that no longer runs: "<name>.tmp<pid>-<serial>". A file
// of this process's own pid is left from an earlier boot, since a save removes its own.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
    const std::string prefix = name + kTempInfix;
    ForEachEntry(folder, prefix, [&](std::string_view entry) {
        const std::string_view rest = entry.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string_view::npos || !AllDigits(rest.substr(dash + 1))) return;
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (error != std::errc{} || end != rest.data() + dash) return;
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
            ::unlink((folder + "/" + std::string(entry)).c_str());
    });
}

// Originals that a load found damaged or unreadable and could not keep: a save must keep such
// a file before it replaces it. The load happens at start-up, the saves later.
struct FileId {
    dev_t dev;
    ino_t ino;
};
std::map<std::string, FileId>& UnkeptOriginals() {
    static std::map<std::string, FileId> files;
    return files;
}

void RememberUnkept(const std::string& target, const struct stat& st) {
    if (!target.empty()) UnkeptOriginals()[target] = {st.st_dev, st.st_ino};
}

// false while the original that the load left unkept is still in place and cannot be kept.
bool KeepOwedOriginal(const std::string& target, const struct stat& existing) {
    const auto owed = UnkeptOriginals().find(target);
    if (owed == UnkeptOriginals().end()) return true;
    if (owed->second.dev == existing.st_dev && owed->second.ino == existing.st_ino) {
        UniqueFd fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (KeepOriginal(fd.get(), existing, target).empty()) return false;
    }
    UnkeptOriginals().erase(owed);
    return true;
}

LoadResult Parse(MakroTable& table, Reader& in) {
    if (in.AtEnd()) return LoadResult::Missing;
    std::int32_t count;
    std::int32_t houseCode;
    if (!in.I32(count) || !in.I32(houseCode)) return LoadResult::Damaged;

    bool damaged = count < 0 || count > kMaxMacros;
    // The default house code prefills new actions, so only a valid one replaces the random one.
    if (houseCode > 0 && ValidateDigits(static_cast<std::uint32_t>(houseCode), 8) == 0)
        table.houseCode = houseCode;
    else
        damaged = true;

    const int wanted = ClampCount(count, kMaxMacros);
    int taken = 0;
    while (taken < wanted) {
        if (!ReadMacro(in, table.macros[taken])) {
            table.macros[taken] = Makro{};
            damaged = true;
            break;
        }
        ++taken;
    }
    table.count = taken;
    // The writer leaves nothing behind the last record: more bytes mean a damaged count.
    if (!in.AtEnd()) damaged = true;
    return damaged ? LoadResult::Damaged : LoadResult::Loaded;
}

}  // namespace

std::string MakroFilePath(const MakroTable& table) { return table.folder + "/" + kMakroFileName; }

LoadResult LoadTableFromBytes(MakroTable& table, const unsigned char* data, std::size_t size) {
    Reader in(data, size);
    return Parse(table, in);
}

LoadResult LoadTable(MakroTable& table, const std::string& path, std::string* keptAs) {
    if (keptAs) keptAs->clear();
    const std::string target = FinalTarget(path);
    UnkeptOriginals().erase(target);
    struct stat st;
    // Without blocking, so that a FIFO in its place cannot hold the program before its window.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // A file that is there but cannot be read loads as missing; its owner can still link it.
        if (errno != ENOENT && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size > 0)
            RememberUnkept(target, st);
        return LoadResult::Missing;
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return LoadResult::Missing;
    FileHead head;
    if (!ReadHead(fd.get(), st, head)) {
        RememberUnkept(target, st);
        return LoadResult::Missing;
    }
    const LoadResult result = LoadTableFromBytes(table, head.bytes.get(), head.size);
    if (result == LoadResult::Damaged) {
        // The next save rewrites the file from the table, which lacks what came after the damage.
        std::string kept = target.empty() ? std::string() : KeepOriginal(fd.get(), st, target);
        if (kept.empty()) RememberUnkept(target, st);
        if (keptAs) *keptAs = std::move(kept);
    }
    return result;
}

std::string SerializeTable(const MakroTable& table) {
    const int count = ClampCount(table.count, kMaxMacros);
    std::size_t size = kHeaderSize;
    for (int i = 0; i < count; ++i) {
        const Makro& m = table.macros[i];
        size += kMacroFixedSize + m.name.size();
        for (int j = 0; j < ClampCount(m.actionCount, kMaxActions); ++j)
            size += kActionFixedSize + m.actions[j].comment.size();
    }

    std::string bytes(size, '\0');
    char* out = bytes.data();
    out = PutI32(out, count);
    out = PutI32(out, table.houseCode);
    for (int i = 0; i < count; ++i) {
        const Makro& m = table.macros[i];
        const int actions = ClampCount(m.actionCount, kMaxActions);
        out = PutI32(out, actions);
        out = PutText(out, m.name);
        out = PutU16(out, m.houseCode);
        *out++ = static_cast<char>(m.address);
        *out++ = static_cast<char>(m.command);
        *out++ = static_cast<char>(m.flags);
        out = PutU16(out, m.time);
        *out++ = static_cast<char>(m.input);
        for (int j = 0; j < actions; ++j) {
            const MakroAction& a = m.actions[j];
            out = PutU16(out, a.houseCode);
            *out++ = static_cast<char>(a.address);
            *out++ = static_cast<char>(a.command);
            *out++ = static_cast<char>(a.timeByte);
            out = PutText(out, a.comment);
        }
    }
    return bytes;
}

// The new content goes to a temporary file beside the old one, reaches the disk, and only then
// takes the old file's place in one rename: a failure at any point leaves the old file whole.
bool SaveTable(const MakroTable& table, const std::string& path) {
    const std::string target = FinalTarget(path);
    if (target.empty()) return false;
    const std::string folder = FolderOf(target);
    struct stat folderStat;
    if (::stat(folder.c_str(), &folderStat) != 0 || !Writable(folder, folderStat)) return false;
    struct stat oldStat;
    const bool exists = ::stat(target.c_str(), &oldStat) == 0;
    if (exists && (!S_ISREG(oldStat.st_mode) || !Writable(target, oldStat))) return false;

    RemoveStaleTemps(folder, NameOf(target));
    if (exists && !KeepOwedOriginal(target, oldStat)) return false;

    static std::atomic<unsigned> serial{0};
    std::string temp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temp = target + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0 && errno != EEXIST) return false;
    }
    if (fd.get() < 0) return false;

    const std::string bytes = SerializeTable(table);
    bool ok = WriteAll(fd.get(), bytes.data(), bytes.size());
    // The user's file stays the user's when root saves it; others may not give files away.
    if (ok && exists && ::fchown(fd.get(), oldStat.st_uid, oldStat.st_gid) != 0 && errno != EPERM)
        ok = false;
    if (ok && exists) ok = ::fchmod(fd.get(), oldStat.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the new file is complete either way.
    SyncFolder(folder);
    return true;
}

}  // namespace korvo::store
