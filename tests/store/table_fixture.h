#pragma once

#include <memory>
#include <string>

#include "store/makrotable.h"

namespace korvo::store::testing {

// A table whose macros are named by letters, each with `actions` actions named "<letter><j>".
inline std::unique_ptr<MakroTable> LetterTable(int macros, int actions = 0) {
    auto table = std::make_unique<MakroTable>();
    table->houseCode = 12341234;
    for (int i = 0; i < macros; ++i) {
        Makro& m = table->macros[i];
        m.name = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i / 26);
        m.houseCode = static_cast<std::uint16_t>(0x1B1B + i);
        m.command = static_cast<std::uint8_t>(i % 31);
        m.input = static_cast<std::uint8_t>(i % 7);
        m.flags = 0x3E;
        m.time = 0x1600;
        m.actionCount = actions;
        for (int j = 0; j < actions; ++j) {
            m.actions[j].comment = m.name.str() + "-" + std::to_string(j);
            m.actions[j].command = static_cast<std::uint8_t>(j % 30);
            m.actions[j].timeByte = static_cast<std::uint8_t>(j);
        }
    }
    table->count = macros;
    return table;
}

}  // namespace korvo::store::testing
