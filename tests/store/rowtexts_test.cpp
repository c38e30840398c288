/*
 * Checks two formatters against tables of expected German texts: FormatWeekdays turns a set of day
 * bits into a list, and MacroRowTexts builds the seven cells of a macro row from its stored
 * fields.
 */
#include "store/rowtexts.h"

#include <gtest/gtest.h>

namespace korvo::store {
namespace {

TEST(FormatWeekdays, SundayLastOneCommaDroppedBlankKept) {
    struct Row {
        std::uint8_t flags;
        const char* text;
    };
    // Bit 0x02 gives Mo and bit 0x01 gives So, which is listed last; 0x80 gives "Intervall"
    // whatever day bits are also set, and 0 gives "nein".
    const Row rows[] = {
        {0x00, "nein"},
        {0x02, "Mo "},
        {0x03, "Mo, So "},
        {0x41, "Sa, So "},
        {0x7F, "Mo, Di, Mi, Do, Fr, Sa, So "},
        {0x80, "Intervall"},
        {0x82, "Intervall"},
    };
    // The flags are printed as a number so that a failing row can be identified.
    for (const Row& row : rows) EXPECT_EQ(FormatWeekdays(row.flags), row.text) << int(row.flags);
}

TEST(MacroRowTexts, TriggerScheduleAndInputCells) {
    struct Row {
        std::uint8_t command;
        std::uint8_t input;
        std::uint8_t flags;
        std::uint16_t time;
        std::array<std::string, 7> cells;
    };
    // The time's high byte is the hour and its low byte the minute, so 0x0905 reads "09:05" and
    // 0x000F reads "00:15". An input of 0 leaves the input cell empty.
    const Row rows[] = {
        {17,
         6,
         0x3E,
         0x0905,
         {"Licht", "12341234", "1234", "Ein (auf alte Helligkeitsstufe)", "Eingang 6",
          "Mo, Di, Mi, Do, Fr ", "09:05"}},
        // No radio trigger: the stored house code and address are not shown.
        {30, 0, 0x00, 0xFFFF, {"Licht", "", "", "", "", "nein", ""}},
        {0, 7, 0x80, 0x000F, {"Licht", "12341234", "1234", "Aus", "", "Intervall", "00:15"}},
        {31, 1, 0x41, 0x1700, {"Licht", "", "", "", "Eingang 1", "Sa, So ", "23:00"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MacroRowTexts("Licht", 0x1B1B, 0x1B, row.command, row.input, row.flags, row.time),
                  row.cells);
}

}  // namespace
}  // namespace korvo::store
