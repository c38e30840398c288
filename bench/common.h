#pragma once

// What the benchmarks share: the fullest table the program can hold, and the median.
#include <algorithm>
#include <string>
#include <vector>

#include "store/makrotable.h"

// 50 macros of 50 actions, every name and comment 255 characters with umlauts.
inline korvo::store::MakroTable FullTable() {
    korvo::store::MakroTable table;
    table.houseCode = 12341234;
    table.count = korvo::store::kMaxMacros;
    for (auto& macro : table.macros) {
        macro.name = std::string(255, '\xC4');  // Ä
        macro.houseCode = 0x1B1B;
        macro.command = 17;
        macro.flags = 0x7F;
        macro.time = 0x1700;
        macro.input = 6;
        macro.actionCount = korvo::store::kMaxActions;
        for (auto& action : macro.actions) {
            action.houseCode = 0x1B1B;
            action.command = 17;
            action.timeByte = 0x23;
            action.comment = std::string(255, '\xDC');  // Ü
        }
    }
    return table;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
