#pragma once

#include <cstdint>
#include <string>

#include "store/makro.h"

namespace korvo::store {

struct MakroTable {
    std::string folder;      // program folder, no trailing separator
    std::int32_t count = 0;  // used slots, 0..50
    std::array<Makro, kMaxMacros> macros{};
    std::int32_t houseCode;  // default house code, plain 8-digit decimal

    // Empty table with a random default house code.
    MakroTable();
};

Makro& CopyMacro(Makro& destination, const Makro& source);

// The table half of CMyListCtrl::DeleteMacro. An index that names no used slot changes nothing.
// Returns whether a macro was removed.
bool DeleteMacro(MakroTable& table, int index);

// In any of the 50 macro slots, counted or not (a new macro's actions are edited before it
// counts). An index that names no used action changes nothing.
bool DeleteAction(MakroTable& table, int macro, int index);
// up == 1 swaps with the action before, anything else with the action behind. Without a used
// neighbour (first up, last down) nothing changes.
bool MoveAction(MakroTable& table, int macro, int index, int up);

}  // namespace korvo::store
