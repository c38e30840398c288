// Any bytes as "Makro.dat": the reader must keep the table's invariants, read as it goes in
// pieces of any size it must take what it takes from memory, and what it kept must save and
// load back unchanged.
#include <algorithm>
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
        Check(m.command <= 30 && m.input <= 6 && m.name.size() <= 255);
        for (int j = 0; j < m.actionCount; ++j)
            Check(m.actions[j].command <= 29 && m.actions[j].comment.size() <= 255);
    }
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
