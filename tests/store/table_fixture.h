/*
 * Builds the store's test tables: a fixed two-macro byte sequence, and LetterTable, which fills a
 * MakroTable whose macro fields vary with the index. The save tests serialize LetterTable output,
 * damage it, or compare saved files against it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/makrotable.h"

namespace korvo::store::testing {

// Two macros "Licht" and "Nacht" with the default house code 12341234.
inline const std::vector<unsigned char> kWorkedExample = {
    0x02, 0x00, 0x00, 0x00, 0xF2, 0x4F, 0xBC, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x4C, 0x69,
    0x63, 0x68, 0x74, 0x1B, 0x1B, 0x00, 0x11, 0x00, 0xFF, 0xFF, 0x02, 0x1B, 0x1B, 0x00, 0x00,
    0xFF, 0x04, 0x46, 0x6C, 0x75, 0x72, 0x1B, 0x1B, 0x01, 0x11, 0x23, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x05, 0x4E, 0x61, 0x63, 0x68, 0x74, 0x00, 0x00, 0x00, 0x1E, 0x3E, 0x00, 0x16, 0x00};
inline constexpr std::size_t kSecondRecord = 0x2A;

// A table whose macros are named by letters, each with `actions` actions named "<letter><j>".
inline std::unique_ptr<MakroTable> LetterTable(int macros, int actions = 0) {
    auto table = std::make_unique<MakroTable>();
    table->houseCode = 12341234;
    for (int i = 0; i < macros; ++i) {
        Makro& m = table->macros[i];
        // Macro i is named by letter i%26 followed by the round i/26, so macro 0 is "A0" and macro
        // 27 is "B1".
        m.name = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i / 26);
        m.houseCode = static_cast<std::uint16_t>(0x1B1B + i);
        m.command = static_cast<std::uint8_t>(i % 31);
        m.input = static_cast<std::uint8_t>(i % 7);
        m.flags = 0x3E;
        m.time = 0x1600;
        m.actionCount = actions;
        for (int j = 0; j < actions; ++j) {
            // Each action's comment is the macro name, a dash and j, so macro 0's second action
            // reads "A0-1".
            m.actions[j].comment = m.name.str() + "-" + std::to_string(j);
            m.actions[j].command = static_cast<std::uint8_t>(j % 30);
            m.actions[j].timeByte = static_cast<std::uint8_t>(j);
        }
    }
    // Only the first `macros` entries are filled, and count tells readers how many there are.
    table->count = macros;
    return table;
}

}  // namespace korvo::store::testing
