// The byte format of "Makro.dat", read from memory and from a file read as it goes.
#include "store/makroformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "table_fixture.h"

namespace korvo::store {
namespace {

using Bytes = std::vector<unsigned char>;
using testing::kSecondRecord;
using testing::kWorkedExample;

// Gives each test a table on the heap.
class MakroFormat : public ::testing::Test {
protected:
    std::unique_ptr<MakroTable> m_table = std::make_unique<MakroTable>();
};

TEST_F(MakroFormat, TextEndsAtItsFirstZeroByte) {
    Bytes bytes = kWorkedExample;
    // The length byte sits at 0x0C and the name starts at 0x0D, so 0x0F is the 'c' of "Licht".
    bytes[0x0D + 2] = 0x00;  // "Li\0ht"
    ASSERT_EQ(LoadTableFromBytes(*m_table, bytes.data(), bytes.size()), LoadResult::Loaded);
    EXPECT_EQ(m_table->macros[0].name, "Li");
    EXPECT_EQ(m_table->macros[1].name, "Nacht");  // the length byte still governs the layout
}

// Every proper prefix of the worked example is Damaged. A record is kept only if it lies wholly
// inside the prefix: the first macro from kSecondRecord on, and the house code, at offsets 4 to 7,
// from 8 bytes on.
TEST_F(MakroFormat, EveryTruncationKeepsTheCompleteRecordsBeforeIt) {
    for (std::size_t length = 1; length < kWorkedExample.size(); ++length) {
        MakroTable t;
        const std::int32_t randomCode = t.houseCode;
        EXPECT_EQ(LoadTableFromBytes(t, kWorkedExample.data(), length), LoadResult::Damaged)
            << length;
        EXPECT_EQ(t.count, length >= kSecondRecord ? 1 : 0) << length;
        EXPECT_EQ(t.houseCode, length >= 8 ? 12341234 : randomCode) << length;
        // Slots behind count stay empty, so a record that is cut short leaves no half-filled slot.
        for (int i = t.count; i < kMaxMacros; ++i) {
            ASSERT_EQ(t.macros[i].actionCount, 0) << length;
            ASSERT_TRUE(t.macros[i].name.empty()) << length;
        }
    }
}

// Each row overwrites four bytes at its offset. A negative count, or a negative action count in
// the first record (offset 0x08), loads nothing. A count of 51 or a huge count still gives the two
// records the file holds. 51 actions in the second record keeps only the first.
TEST_F(MakroFormat, ABrokenLayoutEndsTheTableAtTheDamagedRecord) {
    struct Row {
        const char* what;
        std::size_t offset;
        std::vector<unsigned char> value;
        int count;
    };
    const Row rows[] = {
        {"negative count", 0, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"count above 50", 0, {51, 0, 0, 0}, 2},
        {"huge count", 0, {0xFF, 0xFF, 0xFF, 0x7F}, 2},
        {"negative action count", 0x08, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"51 actions", kSecondRecord, {51, 0, 0, 0}, 1},
    };
    for (const Row& row : rows) {
        Bytes bytes = kWorkedExample;
        std::copy(row.value.begin(), row.value.end(),
                  bytes.begin() + static_cast<long>(row.offset));
        MakroTable t;
        EXPECT_EQ(LoadTableFromBytes(t, bytes.data(), bytes.size()), LoadResult::Damaged)
            << row.what;
        EXPECT_EQ(t.count, row.count) << row.what;
        // The slot in which the damaged record was being read must end up with no actions.
        EXPECT_EQ(t.macros[t.count].actionCount, 0) << row.what;
    }
}

// Out-of-range values do not end the table: a bad trigger becomes kNoTriggerCommand, a bad input
// becomes 0, and actions with a bad command are dropped while the rest move up. All three records
// still load, but the result is Damaged.
TEST_F(MakroFormat, ValuesOutOfRangeAreMendedAndEveryRecordLoads) {
    constexpr int kNone = -1;
    struct Row {
        const char* what;
        int macro;
        int command;               // the trigger command stored, or kNone to keep it
        int input;                 // likewise
        std::vector<int> actions;  // the actions whose command becomes `actionCommand`
        int actionCommand;
    };
    const Row rows[] = {
        {"trigger 31, first macro", 0, 31, kNone, {}, 0},
        {"trigger 0x80, last macro", 2, 0x80, kNone, {}, 0},
        {"trigger 0xFF, last macro", 2, 0xFF, kNone, {}, 0},
        {"input 7, first macro", 0, kNone, 7, {}, 0},
        {"input 0x80, last macro", 2, kNone, 0x80, {}, 0},
        {"input 0xFF, first macro", 0, kNone, 0xFF, {}, 0},
        {"first action 30", 0, kNone, kNone, {0}, 30},
        {"middle action 31", 2, kNone, kNone, {1}, 31},
        {"last action 0x80", 0, kNone, kNone, {3}, 0x80},
        {"every action 0xFF", 2, kNone, kNone, {0, 1, 2, 3}, 0xFF},
        {"several in one record", 0, 0xFF, 0xFF, {0, 2}, 0xFF},
    };
    for (const Row& row : rows) {
        // Both tables start as the same three macros of four actions. stored then gets the bad
        // values and expected gets what loading should make of them.
        auto stored = testing::LetterTable(3, 4);
        auto expected = testing::LetterTable(3, 4);
        Makro& m = stored->macros[row.macro];
        Makro& e = expected->macros[row.macro];
        if (row.command != kNone) {
            m.command = static_cast<std::uint8_t>(row.command);
            e.command = kNoTriggerCommand;
        }
        if (row.input != kNone) {
            m.input = static_cast<std::uint8_t>(row.input);
            e.input = 0;
        }
        for (const int j : row.actions)
            m.actions[j].command = static_cast<std::uint8_t>(row.actionCommand);
        // The later actions move up into the places of those left out.
        for (auto j = row.actions.rbegin(); j != row.actions.rend(); ++j) {
            std::move(e.actions.begin() + *j + 1, e.actions.begin() + e.actionCount,
                      e.actions.begin() + *j);
            // The freed last slot is reset, as the loader must leave it; the loop at the end
            // requires empty comments from e.actionCount on.
            e.actions[--e.actionCount] = MakroAction{};
        }
        const std::string bytes = SerializeTable(*stored);
        auto t = std::make_unique<MakroTable>();
        EXPECT_EQ(LoadTableFromBytes(*t, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size()),
                  LoadResult::Damaged)
            << row.what;
        EXPECT_EQ(t->count, 3) << row.what;
        // Comparing the serialized bytes compares every stored field of all three records at once.
        EXPECT_EQ(SerializeTable(*t), SerializeTable(*expected)) << row.what;
        for (int j = e.actionCount; j < kMaxActions; ++j)
            ASSERT_TRUE(t->macros[row.macro].actions[j].comment.empty()) << row.what << " " << j;
    }
}

// Offsets 0x19 and 0x3B hold the inputs of the first and second macro. The values 7 and 0xFF
// become 0, and neither that record's actions nor the next record are lost.
TEST_F(MakroFormat, TheWorkedExampleWithAnInputOutOfRangeLoadsWhole) {
    for (const std::size_t input : {std::size_t{0x19}, std::size_t{0x3B}}) {
        for (const unsigned char value : {7, 0xFF}) {
            Bytes bytes = kWorkedExample;
            bytes[input] = value;
            MakroTable t;
            EXPECT_EQ(LoadTableFromBytes(t, bytes.data(), bytes.size()), LoadResult::Damaged);
            ASSERT_EQ(t.count, 2) << input << " " << int{value};
            EXPECT_EQ(t.macros[input == 0x19 ? 0 : 1].input, 0);
            EXPECT_EQ(t.macros[0].actionCount, 2);
            EXPECT_EQ(t.macros[1].name, "Nacht");
        }
    }
}

// Bytes 4 and 5 are the two low bytes of the house code. Zeroing them leaves a code the loader
// rejects, so the random code of the constructed table stays while both macros still load.
TEST_F(MakroFormat, InvalidDefaultHouseCodeKeepsTheRandomOneAndTheMacros) {
    Bytes bytes = kWorkedExample;
    bytes[4] = 0x00;  // 12341234 becomes 12341248 after the low byte changes: a digit 8
    bytes[5] = 0x00;
    MakroTable t;
    const std::int32_t randomCode = t.houseCode;
    EXPECT_EQ(LoadTableFromBytes(t, bytes.data(), bytes.size()), LoadResult::Damaged);
    EXPECT_EQ(t.houseCode, randomCode);
    EXPECT_EQ(t.count, 2);
}

// Three bytes after the last whole record make the file Damaged, even though both records load.
TEST_F(MakroFormat, BytesBehindTheLastRecordAreDamage) {
    Bytes bytes = kWorkedExample;
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_EQ(LoadTableFromBytes(*m_table, bytes.data(), bytes.size()), LoadResult::Damaged);
    EXPECT_EQ(m_table->count, 2);
}

// Hands out `bytes` in pieces of at most `piece` bytes, and fails once `failAt` bytes are out.
ByteSource Pieces(const Bytes& bytes, std::size_t piece, std::size_t failAt = SIZE_MAX) {
    return [&bytes, piece, failAt, at = std::size_t{0}](unsigned char* into,
                                                        std::size_t size) mutable -> long {
        if (at >= failAt) return -1;
        // Capping n at failAt - at makes the source hand out exactly failAt bytes before the
        // error.
        const std::size_t n = std::min({size, piece, bytes.size() - at, failAt - at});
        if (n > 0) std::memcpy(into, bytes.data() + at, n);
        at += n;
        return static_cast<long>(n);
    };
}

// The same records, and the same slot behind them (where a damaged record was cleared).
bool SameTable(const MakroTable& a, const MakroTable& b) {
    if (SerializeTable(a) != SerializeTable(b) || a.count != b.count) return false;
    if (a.count == kMaxMacros) return true;
    const Makro& next = a.macros[a.count];
    const Makro& other = b.macros[b.count];
    return next.actionCount == other.actionCount && next.name == other.name;
}

// Reading in pieces from 1 byte up to unlimited must give the same result and table as loading the
// whole buffer. This holds for a good file, the largest file, trailing bytes, a cut record and an
// empty file.
TEST_F(MakroFormat, AFileReadAsItGoesLoadsAsTheSameBytesInMemory) {
    // Far larger than the reader's buffer, with texts that straddle its end.
    auto largest = testing::LetterTable(50, 50);
    // 50 macros with 255-byte names and 255-byte comments in every action slot make the largest
    // table, and the assert ties its size to kMaxMakroFileSize.
    for (int i = 0; i < kMaxMacros; ++i) {
        largest->macros[i].name.assign(255, 'n');
        for (MakroAction& a : largest->macros[i].actions) a.comment.assign(255, '\xFC');
    }
    const std::string full = SerializeTable(*largest);
    const Bytes whole(full.begin(), full.end());
    Bytes damaged = kWorkedExample;
    damaged.insert(damaged.end(), {1, 2, 3});
    ASSERT_EQ(whole.size(), kMaxMakroFileSize);
    // Cutting at 70001 bytes ends the file in the middle of a record.
    const Bytes cut(whole.begin(), whole.begin() + 70001);
    const std::pair<const char*, const Bytes*> files[] = {{"worked example", &kWorkedExample},
                                                          {"full table", &whole},
                                                          {"bytes behind", &damaged},
                                                          {"cut in a record", &cut},
                                                          {"empty", nullptr}};
    const Bytes empty;
    for (const auto& [what, file] : files) {
        const Bytes& bytes = file ? *file : empty;
        auto expected = std::make_unique<MakroTable>();
        const LoadResult result = LoadTableFromBytes(*expected, bytes.data(), bytes.size());
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{255},
                                        std::size_t{256}, std::size_t{65536}, SIZE_MAX}) {
            auto t = std::make_unique<MakroTable>();
            // A file without a valid house code leaves the constructed one in place, so both
            // tables start from the same code before they are compared.
            t->houseCode = expected->houseCode;  // the one a file without a valid one keeps
            EXPECT_EQ(LoadTableFromStream(*t, Pieces(bytes, piece)), result)
                << what << ", pieces of " << piece;
            EXPECT_TRUE(SameTable(*t, *expected)) << what << ", pieces of " << piece;
        }
    }
}

// A read error at any point, from byte 0 up to the full length inclusive, gives Unreadable and
// keeps nothing of what was read before it. At failAt equal to the size, the error comes only when
// the reader asks for more bytes after the last one.
TEST_F(MakroFormat, AReadErrorAnywhereLeavesTheTableAsConstructed) {
    const std::string full = SerializeTable(*testing::LetterTable(3, 4));
    const Bytes bytes(full.begin(), full.end());
    for (std::size_t failAt = 0; failAt <= bytes.size(); ++failAt) {
        MakroTable t;
        const std::int32_t constructed = t.houseCode;
        EXPECT_EQ(LoadTableFromStream(t, Pieces(bytes, 7, failAt)), LoadResult::Unreadable)
            << failAt;
        EXPECT_EQ(t.count, 0) << failAt;
        EXPECT_EQ(t.houseCode, constructed) << failAt;
        // The first four slots are checked: the three records the bytes hold and the slot behind
        // them.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(t.macros[i].name.empty()) << failAt;
            ASSERT_EQ(t.macros[i].actionCount, 0) << failAt;
        }
    }
}

}  // namespace
}  // namespace korvo::store
