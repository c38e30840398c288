// Any bytes as "Makro.dat": the reader must keep the table's invariants and give only records
// that pass the record check, lose no record of a file whose layout is whole, read as it goes in
// pieces of any size it must take what it takes from memory, and what it kept must save and
// load back unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "store/makrofile.h"

namespace {

using korvo::store::MakroTable;

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(const MakroTable& t) {
    Check(t.count >= 0 && t.count <= korvo::store::kMaxMacros);
    for (int i = 0; i < korvo::store::kMaxMacros; ++i) {
        const auto& m = t.macros[i];
        Check(m.actionCount >= 0 && m.actionCount <= korvo::store::kMaxActions);
        if (i >= t.count) {
            Check(m.actionCount == 0);
            continue;
        }
        Check(korvo::store::IsValidRecord(m) && m.name.size() <= 255);
        for (int j = 0; j < m.actionCount; ++j) Check(m.actions[j].comment.size() <= 255);
    }
}

// The number of records of a file whose layout is whole: counts in range, every record
// complete, nothing behind the last. -1 for any other file; whatever the values of the fields.
long WholeLayout(const unsigned char* data, std::size_t size) {
    std::size_t at = 0;
    const auto take = [&](std::size_t n) { return size - at >= n ? (at += n, true) : false; };
    const auto count = [&](long& n) {
        if (!take(4)) return false;
        n = static_cast<std::int32_t>(data[at - 4] | data[at - 3] << 8 | data[at - 2] << 16 |
                                      static_cast<std::uint32_t>(data[at - 1]) << 24);
        return n >= 0 && n <= 50;
    };
    const auto text = [&] { return take(1) && take(data[at - 1]); };
    long macros = 0;
    if (!count(macros) || !take(4)) return -1;
    for (long i = 0; i < macros; ++i) {
        long actions = 0;
        if (!count(actions) || !text() || !take(8)) return -1;
        for (long j = 0; j < actions; ++j)
            if (!take(5) || !text()) return -1;
    }
    return at == size ? macros : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // Tables are large; reusing them keeps the fuzzer fast.
    static const auto constructed = std::make_unique<MakroTable>();
    static const auto table = std::make_unique<MakroTable>();
    static const auto again = std::make_unique<MakroTable>();
    *table = *constructed;
    *again = *constructed;
    const auto loaded = korvo::store::LoadTableFromBytes(*table, data, size);
    CheckInvariants(*table);
    if (const long whole = WholeLayout(data, size); whole >= 0) Check(table->count == whole);

    // The last byte, if any, sets the size of the pieces the file arrives in.
    const std::size_t piece = size > 0 ? data[size - 1] % 64 + 1 : 1;
    std::size_t at = 0;
    const auto streamed = korvo::store::LoadTableFromStream(
        *again, [&](unsigned char* into, std::size_t room) -> long {
            const std::size_t n = std::min({room, piece, size - at});
            if (n > 0) std::memcpy(into, data + at, n);
            at += n;
            return static_cast<long>(n);
        });
    Check(streamed == loaded && again->count == table->count);
    Check(korvo::store::SerializeTable(*again) == korvo::store::SerializeTable(*table));
    *again = *constructed;

    const std::string saved = korvo::store::SerializeTable(*table);
    const auto result = korvo::store::LoadTableFromBytes(
        *again, reinterpret_cast<const unsigned char*>(saved.data()), saved.size());
    Check(result == korvo::store::LoadResult::Loaded);
    Check(again->count == table->count);
    Check(korvo::store::SerializeTable(*again) == saved);
    return 0;
}
