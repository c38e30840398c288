#include "store/makroformat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "store/codecs.h"

namespace korvo::store {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kMacroFixedSize = 13;
constexpr std::size_t kActionFixedSize = 6;
static_assert(kMaxMakroFileSize ==
              kHeaderSize + kMaxMacros * (kMacroFixedSize + FixedText::kCapacity +
                                          kMaxActions * (kActionFixedSize + FixedText::kCapacity)));

// Reads the packed fields of a file held in memory, or of one read as it goes through a buffer
// of its own: the program loads once, into new memory, where a buffer of the whole file would
// cost more in page faults than the read itself.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : m_p(data), m_end(data + size) {}
    explicit Reader(const ByteSource& source)
        : m_source(&source),
          m_buffer(std::make_unique_for_overwrite<unsigned char[]>(kBufferSize)),
          m_p(m_buffer.get()),
          m_end(m_buffer.get()) {}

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
    bool AtEnd() { return !Has(1); }
    bool Failed() const { return m_failed; }

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    bool Has(std::size_t n) { return static_cast<std::size_t>(m_end - m_p) >= n || Refill(n); }

    // Moves what is left to the buffer's start and reads on until `n` bytes are there.
    bool Refill(std::size_t n) {
        if (!m_source || m_failed) return false;
        unsigned char* const start = m_buffer.get();
        const auto left = static_cast<std::size_t>(m_end - m_p);
        std::memmove(start, m_p, left);
        m_p = start;
        m_end = start + left;
        while (static_cast<std::size_t>(m_end - m_p) < n) {
            const long got = (*m_source)(start + (m_end - start),
                                         kBufferSize - static_cast<std::size_t>(m_end - start));
            if (got <= 0) {
                m_failed = got < 0;
                return false;
            }
            m_end += got;
        }
        return true;
    }

    const ByteSource* m_source = nullptr;
    std::unique_ptr<unsigned char[]> m_buffer;
    const unsigned char* m_p;
    const unsigned char* m_end;
    bool m_failed = false;
};

enum class Record { Whole, Mended, Broken };

// A value that the program does not keep is brought into range rather than ending the read: the
// original program's combo boxes store 0xFF when left without a selection. What nobody chose
// never reaches the controller: an unknown trigger becomes none, an unknown input none, and an
// action with an unknown command is left out.
bool Mend(Makro& m) {
    bool mended = false;
    if (!IsTriggerCommand(m.command)) {
        m.command = kNoTriggerCommand;
        mended = true;
    }
    if (m.input > kInputs) {
        m.input = 0;
        mended = true;
    }
    int kept = 0;
    for (int j = 0; j < m.actionCount; ++j) {
        if (!IsRadioCommand(m.actions[j].command)) continue;
        if (kept != j) m.actions[kept] = m.actions[j];
        ++kept;
    }
    if (kept != m.actionCount) {
        std::fill(m.actions.begin() + kept, m.actions.begin() + m.actionCount, MakroAction{});
        m.actionCount = kept;
        mended = true;
    }
    return mended;
}

// Only a count out of its range or a record cut off breaks the layout of what follows.
Record ReadMacro(Reader& in, Makro& m) {
    // The count says how many actions follow, so it is checked before they are read.
    if (!in.I32(m.actionCount) || !IsActionCount(m.actionCount)) return Record::Broken;
    if (!in.Text(m.name) || !in.U16(m.houseCode) || !in.U8(m.address) || !in.U8(m.command) ||
        !in.U8(m.flags) || !in.U16(m.time) || !in.U8(m.input))
        return Record::Broken;
    for (int j = 0; j < m.actionCount; ++j) {
        MakroAction& a = m.actions[j];
        if (!in.U16(a.houseCode) || !in.U8(a.address) || !in.U8(a.command) || !in.U8(a.timeByte) ||
            !in.Text(a.comment))
            return Record::Broken;
    }
    return Mend(m) ? Record::Mended : Record::Whole;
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
        const Record record = ReadMacro(in, table.macros[taken]);
        if (record == Record::Broken) {
            table.macros[taken] = Makro{};
            damaged = true;
            break;
        }
        damaged = damaged || record == Record::Mended;
        ++taken;
    }
    table.count = taken;
    // The writer leaves nothing behind the last record: more bytes mean a damaged count.
    if (!in.AtEnd()) damaged = true;
    return damaged ? LoadResult::Damaged : LoadResult::Loaded;
}

}  // namespace

LoadResult LoadTableFromBytes(MakroTable& table, const unsigned char* data, std::size_t size) {
    Reader in(data, size);
    return Parse(table, in);
}

LoadResult LoadTableFromStream(MakroTable& table, const ByteSource& source) {
    const std::int32_t constructedHouseCode = table.houseCode;
    Reader in(source);
    const LoadResult result = Parse(table, in);
    if (!in.Failed()) return result;
    // Nothing of a file that could not be read counts; the record cut off is cleared already.
    for (int i = 0; i < table.count; ++i) table.macros[i] = Makro{};
    table.count = 0;
    table.houseCode = constructedHouseCode;
    return LoadResult::Unreadable;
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

}  // namespace korvo::store
