/*
 * Tests edits of a MakroTable in memory. DeleteMacro and DeleteAction close the gap by moving
 * later entries up, MoveAction swaps an action with a neighbour, and CopyMacro copies a whole
 * macro into another slot. Each operation returns false and changes nothing when an index names no
 * used slot. Action edits also work in the free slot at index count, where a new macro is built
 * before it counts. LetterTable gives names such as "B0" and comments such as "B0-1", which show
 * where each entry ended up.
 */
#include "store/makrotable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/codecs.h"
#include "table_fixture.h"

namespace korvo::store {
namespace {

using testing::LetterTable;

// Names of the used macros only, in slot order.
std::vector<std::string> Names(const MakroTable& t) {
    std::vector<std::string> names;
    for (int i = 0; i < t.count; ++i) names.push_back(t.macros[i].name);
    return names;
}

// Comments of the used actions only; slots from actionCount on are left out.
std::vector<std::string> Comments(const Makro& m) {
    std::vector<std::string> comments;
    for (int j = 0; j < m.actionCount; ++j) comments.push_back(m.actions[j].comment);
    return comments;
}

// A new table has count 0, no actions in any slot, and a house code that passes ValidateDigits
// over 8 digits.
TEST(MakroTable, ConstructedEmptyWithRandomValidHouseCode) {
    auto t = std::make_unique<MakroTable>();
    EXPECT_EQ(t->count, 0);
    for (const Makro& m : t->macros) {
        EXPECT_EQ(m.actionCount, 0);
        EXPECT_TRUE(m.name.empty());
    }
    EXPECT_EQ(ValidateDigits(static_cast<std::uint32_t>(t->houseCode), 8), 0) << t->houseCode;
}

// Deleting macro 0 of A, B and C moves B and C up with their actions. The slot freed at the end
// has no actions, so it is ready for the next new macro.
TEST(DeleteMacro, LaterMacrosMoveUpAndTheFreedSlotHasNoActions) {
    auto t = LetterTable(3, 2);
    ASSERT_TRUE(DeleteMacro(*t, 0));
    EXPECT_EQ(Names(*t), (std::vector<std::string>{"B0", "C0"}));
    EXPECT_EQ(t->macros[2].actionCount, 0);
    EXPECT_EQ(Comments(t->macros[1]), (std::vector<std::string>{"C0-0", "C0-1"}));

    // Deleting down to zero leaves slot 0 empty too.
    ASSERT_TRUE(DeleteMacro(*t, 1));
    ASSERT_TRUE(DeleteMacro(*t, 0));
    EXPECT_EQ(t->count, 0);
    EXPECT_EQ(t->macros[0].actionCount, 0);
}

// Deleting at 0 in a full table moves all 49 others up one slot. Deleting at 49 moves nothing and
// only clears the last slot.
TEST(DeleteMacro, FullTableFirstAndLastSlot) {
    auto t = LetterTable(50, 1);
    const std::string second = t->macros[1].name;
    const std::string last = t->macros[49].name;
    ASSERT_TRUE(DeleteMacro(*t, 0));
    EXPECT_EQ(t->count, 49);
    EXPECT_EQ(t->macros[0].name, second);
    EXPECT_EQ(t->macros[48].name, last);
    EXPECT_EQ(t->macros[49].actionCount, 0);

    auto full = LetterTable(50, 1);
    ASSERT_TRUE(DeleteMacro(*full, 49));
    EXPECT_EQ(full->count, 49);
    EXPECT_EQ(full->macros[49].actionCount, 0);
    EXPECT_EQ(full->macros[48].actionCount, 1);
}

// The copy takes every action slot, even the unused slot 40, and later edits to the copy do not
// reach the source.
TEST(CopyMacro, IsADeepCopyOfAllFiftyActionSlots) {
    auto t = LetterTable(1, 2);
    t->macros[0].actions[40].comment = "unused slot";
    CopyMacro(t->macros[1], t->macros[0]);
    t->macros[1].name = "changed";
    t->macros[1].actions[0].comment = "changed";
    EXPECT_EQ(t->macros[0].name, "A0");
    EXPECT_EQ(t->macros[0].actions[0].comment, "A0-0");
    EXPECT_EQ(t->macros[1].actionCount, 2);
    EXPECT_EQ(t->macros[1].actions[40].comment, "unused slot");
    EXPECT_EQ(t->macros[1].flags, t->macros[0].flags);
}

TEST(DeleteAction, FirstMiddleAndLast) {
    struct Row {
        int index;
        std::vector<std::string> left;
    };
    // For each deleted index, the comments that should remain, in order.
    const Row rows[] = {{0, {"A0-1", "A0-2"}}, {1, {"A0-0", "A0-2"}}, {2, {"A0-0", "A0-1"}}};
    for (const Row& row : rows) {
        auto t = LetterTable(1, 3);
        ASSERT_TRUE(DeleteAction(*t, 0, row.index));
        EXPECT_EQ(Comments(t->macros[0]), row.left) << row.index;
        EXPECT_EQ(t->macros[0].actions[2].comment, "A0-2");  // the freed slot keeps its contents
    }
}

// A new macro's actions are edited in the first free slot before the macro counts.
TEST(ActionOperations, WorkInTheFreeSlotOfANewMacro) {
    // Setting count to 1 makes slot 1 the free slot, but it still holds the three actions that
    // LetterTable gave it.
    auto t = LetterTable(2, 3);
    t->count = 1;
    // up 0 moves action 0 down, swapping it with action 1.
    ASSERT_TRUE(MoveAction(*t, 1, 0, 0));
    EXPECT_EQ(Comments(t->macros[1]), (std::vector<std::string>{"B0-1", "B0-0", "B0-2"}));
    ASSERT_TRUE(DeleteAction(*t, 1, 1));
    EXPECT_EQ(Comments(t->macros[1]), (std::vector<std::string>{"B0-1", "B0-2"}));
    EXPECT_EQ(t->count, 1);
}

TEST(MoveAction, SwapsWithTheUsedNeighbour) {
    struct Row {
        int index;
        int up;
        std::vector<std::string> order;
    };
    // up 1 swaps with the action before; 0 or any other value swaps with the action after.
    const Row rows[] = {{2, 1, {"A0-0", "A0-2", "A0-1"}},
                        {0, 0, {"A0-1", "A0-0", "A0-2"}},
                        {1, 7, {"A0-0", "A0-2", "A0-1"}}};  // any value but 1 moves down
    for (const Row& row : rows) {
        auto t = LetterTable(1, 3);
        ASSERT_TRUE(MoveAction(*t, 0, row.index, row.up));
        EXPECT_EQ(Comments(t->macros[0]), row.order);
        EXPECT_EQ(t->macros[0].actionCount, 3);
    }
}

// Each operation gets an index that is negative, equal to count, at or past the end of the array,
// or past the used actions, or a move that would leave the used actions. It must return false and
// leave every name and comment as in an untouched table.
TEST(TableOperations, IndicesThatNameNoUsedSlotChangeNothing) {
    auto reference = LetterTable(3, 3);
    struct Row {
        const char* what;
        bool (*op)(MakroTable&);
    };
    const Row rows[] = {
        {"delete macro -1", [](MakroTable& t) { return DeleteMacro(t, -1); }},
        {"delete macro count", [](MakroTable& t) { return DeleteMacro(t, 3); }},
        {"delete macro 50", [](MakroTable& t) { return DeleteMacro(t, 50); }},
        {"delete action -1", [](MakroTable& t) { return DeleteAction(t, 0, -1); }},
        {"delete action count", [](MakroTable& t) { return DeleteAction(t, 0, 3); }},
        {"delete action of free slot", [](MakroTable& t) { return DeleteAction(t, 3, 0); }},
        {"delete action of macro 50", [](MakroTable& t) { return DeleteAction(t, 50, 0); }},
        {"move first up", [](MakroTable& t) { return MoveAction(t, 0, 0, 1); }},
        {"move last down", [](MakroTable& t) { return MoveAction(t, 0, 2, 0); }},
        {"move beyond", [](MakroTable& t) { return MoveAction(t, 0, 49, 0); }},
        {"move in macro -1", [](MakroTable& t) { return MoveAction(t, -1, 1, 1); }},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh table, so a change made by one row cannot hide a change made by
        // the next.
        auto t = LetterTable(3, 3);
        EXPECT_FALSE(row.op(*t)) << row.what;
        EXPECT_EQ(t->count, 3) << row.what;
        EXPECT_EQ(Names(*t), Names(*reference)) << row.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Comments(t->macros[i]), Comments(reference->macros[i])) << row.what;
    }
}

}  // namespace
}  // namespace korvo::store
