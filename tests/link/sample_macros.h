#pragma once

#include "store/makrotable.h"

namespace korvo::link::testing {

// The two macros of the 'D' frame examples: slot 0 with a radio trigger on weekdays at 07:30,
// slot 1 without radio trigger at a 45-minute interval.
inline store::MakroTable TwoMacros() {
    store::MakroTable table;
    table.count = 2;
    store::Makro& first = table.macros[0];
    first.houseCode = 0x1B1B;
    first.address = 0x1B;
    first.command = 17;
    first.flags = 0x3E;
    first.time = 7 << 8 | 30;
    first.input = 0;
    first.actionCount = 1;
    first.actions[0] = {0x1B1B, 0x00, 0, 0xFF, ""};
    store::Makro& second = table.macros[1];
    second.houseCode = 0x1B1B;
    second.address = 0x1B;
    second.command = store::kNoTriggerCommand;
    second.flags = 0x80;
    second.time = 0 << 8 | 45;
    second.input = 2;
    second.actionCount = 1;
    second.actions[0] = {0xE4E4, 0x1B, 16, 0x21, ""};
    return table;
}

}  // namespace korvo::link::testing
