#include "makrofile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "codecs.h"

namespace korvo::store {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kMacroFixedSize = 13;
constexpr std::size_t kActionFixedSize = 6;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Close and report whether the kernel accepted it.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads the packed fields either from memory or from a file through a small window, so that
// each byte is parsed while it is still in the cache.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : p_(data), end_(data + size) {}
    Reader(int fd, unsigned char* window, std::size_t capacity)
        : p_(window), end_(window), fd_(fd), window_(window), capacity_(capacity) {}

    bool U8(std::uint8_t& v) {
        if (!Ensure(1)) return false;
        v = *p_++;
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (!Ensure(2)) return false;
        v = static_cast<std::uint16_t>(p_[0] | p_[1] << 8);
        p_ += 2;
        return true;
    }
    bool I32(std::int32_t& v) {
        if (!Ensure(4)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p_[0]) |
                                      static_cast<std::uint32_t>(p_[1]) << 8 |
                                      static_cast<std::uint32_t>(p_[2]) << 16 |
                                      static_cast<std::uint32_t>(p_[3]) << 24);
        p_ += 4;
        return true;
    }
    // A length byte and its text; the text ends at its first zero byte, if any.
    bool Text(FixedText& text) {
        std::uint8_t length;
        if (!U8(length) || !Ensure(length)) return false;
        const auto* zero = static_cast<const unsigned char*>(std::memchr(p_, 0, length));
        text.assign(reinterpret_cast<const char*>(p_), zero ? static_cast<std::size_t>(zero - p_) : length);
        p_ += length;
        return true;
    }
    bool AtEnd() { return !Ensure(1); }

private:
    bool Ensure(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) >= n) return true;
        if (fd_ < 0) return false;
        const std::size_t kept = static_cast<std::size_t>(end_ - p_);
        std::memmove(window_, p_, kept);
        p_ = window_;
        end_ = window_ + kept;
        while (static_cast<std::size_t>(end_ - p_) < n) {
            const ssize_t got = ::read(fd_, const_cast<unsigned char*>(end_),
                                       capacity_ - static_cast<std::size_t>(end_ - window_));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                fd_ = -1;  // end of file or a read error: what arrived is all there is
                return false;
            }
            end_ += got;
        }
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    int fd_ = -1;
    unsigned char* window_ = nullptr;
    std::size_t capacity_ = 0;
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

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutI32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xFF);
}

void PutText(std::string& out, const FixedText& text) {
    out += static_cast<char>(text.size());
    out.append(text.data(), text.size());
}

int ClampCount(std::int32_t n, int limit) { return std::clamp<std::int32_t>(n, 0, limit); }

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

}  // namespace

std::string MakroFilePath(const MakroTable& table) { return table.folder + "/" + kMakroFileName; }

namespace {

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
    return damaged ? LoadResult::Damaged : LoadResult::Loaded;
}

}  // namespace

LoadResult LoadTableFromBytes(MakroTable& table, const unsigned char* data, std::size_t size) {
    Reader in(data, size);
    return Parse(table, in);
}

namespace {
void KeepDamagedCopy(int fd, const std::string& path);
}  // namespace

LoadResult LoadTable(MakroTable& table, const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return LoadResult::Missing;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return LoadResult::Missing;
    // Large enough for few reads, small enough to stay in the cache while it is parsed.
    constexpr std::size_t kWindow = 256 * 1024;
    const auto window = std::make_unique_for_overwrite<unsigned char[]>(kWindow);
    Reader in(fd.get(), window.get(), kWindow);
    const LoadResult result = Parse(table, in);
    if (result == LoadResult::Damaged) KeepDamagedCopy(fd.get(), path);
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

    std::string out;
    out.reserve(size);
    PutI32(out, count);
    PutI32(out, table.houseCode);
    for (int i = 0; i < count; ++i) {
        const Makro& m = table.macros[i];
        const int actions = ClampCount(m.actionCount, kMaxActions);
        PutI32(out, actions);
        PutText(out, m.name);
        PutU16(out, m.houseCode);
        out += static_cast<char>(m.address);
        out += static_cast<char>(m.command);
        out += static_cast<char>(m.flags);
        PutU16(out, m.time);
        out += static_cast<char>(m.input);
        for (int j = 0; j < actions; ++j) {
            const MakroAction& a = m.actions[j];
            PutU16(out, a.houseCode);
            out += static_cast<char>(a.address);
            out += static_cast<char>(a.command);
            out += static_cast<char>(a.timeByte);
            PutText(out, a.comment);
        }
    }
    return out;
}

namespace {

// The new content goes to a temporary file beside the old one, reaches the disk, and only then
// takes the old file's place in one rename: a failure at any point leaves the old file whole.
bool ReplaceFile(const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    struct stat folderStat;
    if (::stat(folder.c_str(), &folderStat) != 0 || !Writable(folder, folderStat)) return false;
    struct stat oldStat;
    const bool exists = ::stat(path.c_str(), &oldStat) == 0;
    if (exists && (!S_ISREG(oldStat.st_mode) || !Writable(path, oldStat))) return false;

    static std::atomic<unsigned> serial{0};
    std::string temp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0 && errno != EEXIST) return false;
    }
    if (fd.get() < 0) return false;

    bool ok = WriteAll(fd.get(), bytes.data(), bytes.size());
    if (ok && exists) ok = ::fchmod(fd.get(), oldStat.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the new file is complete either way.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

// The next save rewrites the file from the table, which holds only what came before the damage,
// so the damaged original is kept beside it for the user to recover the rest.
void KeepDamagedCopy(int fd, const std::string& path) {
    constexpr std::size_t kLimit = 64 * 1024 * 1024;
    std::string bytes;
    char chunk[64 * 1024];
    off_t offset = 0;
    while (bytes.size() < kLimit) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        offset += n;
    }
    ReplaceFile(path + kDamagedCopySuffix, bytes);
}

}  // namespace

bool SaveTable(const MakroTable& table, const std::string& path) {
    return ReplaceFile(path, SerializeTable(table));
}

}  // namespace korvo::store
