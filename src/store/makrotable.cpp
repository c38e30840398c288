/*
 * Edits the in-memory macro table. The constructor seeds the default house code from a random
 * code. DeleteMacro closes the gap left by a deleted macro by copying each later macro down one
 * slot. DeleteAction and MoveAction change one macro's action list in place, and both reach that
 * macro through Slot, which checks its action count first.
 */
#include "store/makrotable.h"

#include "store/codecs.h"

namespace korvo::store {

MakroTable::MakroTable() : houseCode(DecodeDigits(RandomHouseCode(), 8)) {}

Makro& CopyMacro(Makro& destination, const Makro& source) {
    destination = source;
    return destination;
}

// An index outside 0..count-1 returns false and leaves the table unchanged. Example: with count 3,
// deleting index 0 copies macros 1 and 2 into slots 0 and 1, then sets slot 2's action count to 0,
// leaving count 2.
bool DeleteMacro(MakroTable& table, int index) {
    if (index < 0 || index >= table.count) return false;
    for (int i = index; i < table.count - 1; ++i) CopyMacro(table.macros[i], table.macros[i + 1]);
    table.macros[table.count - 1].actionCount = 0;
    --table.count;
    return true;
}

namespace {

// Any of the 50 slots: a new macro's actions are edited in the free slot before it counts.
Makro* Slot(MakroTable& table, int macro) {
    if (macro < 0 || macro >= kMaxMacros) return nullptr;
    Makro& m = table.macros[macro];
    // A slot whose action count lies outside 0..kMaxActions is refused, so the loops over its
    // actions stay inside the array.
    return m.actionCount >= 0 && m.actionCount <= kMaxActions ? &m : nullptr;
}

void CopyAction(MakroAction& destination, const MakroAction& source) {
    destination.houseCode = source.houseCode;
    destination.address = source.address;
    destination.command = source.command;
    destination.timeByte = source.timeByte;
    destination.comment = source.comment;
}

}  // namespace

bool DeleteAction(MakroTable& table, int macro, int index) {
    Makro* m = Slot(table, macro);
    if (!m || index < 0 || index >= m->actionCount) return false;
    // The freed last slot keeps its contents.
    for (int j = index; j < m->actionCount - 1; ++j) CopyAction(m->actions[j], m->actions[j + 1]);
    --m->actionCount;
    return true;
}

// When up is 1 the action swaps with the previous one; any other value swaps it with the next.
// Example: with 3 actions, index 2 and up 0 gives neighbour 3, so nothing moves and the call
// returns false.
bool MoveAction(MakroTable& table, int macro, int index, int up) {
    Makro* m = Slot(table, macro);
    if (!m || index < 0 || index >= m->actionCount) return false;
    const int neighbour = up == 1 ? index - 1 : index + 1;
    if (neighbour < 0 || neighbour >= m->actionCount) return false;
    std::swap(m->actions[index], m->actions[neighbour]);
    return true;
}

}  // namespace korvo::store
