/*
 * Builds the cell texts for one list row: seven cells for a macro and five for an action. House
 * codes are written with 8 digits and addresses with 4 through FormatDigits. Command indices are
 * looked up in a CommandTable built once per function. Values that are unset or out of range give
 * empty cells.
 */
#include "store/rowtexts.h"

#include <cstdio>

#include "store/codecs.h"
#include "store/commandtable.h"

namespace korvo::store {

// A time byte equal to kNoTime leaves the time cell empty.
std::array<std::string, 5> ActionRowTexts(const MakroAction& action) {
    static const CommandTable commands;
    return {FormatDigits(action.houseCode, 8), FormatDigits(action.address, 4),
            // A damaged record's index beyond the table shows no command text.
            action.command < kCommands ? commands.cmdText[action.command] : "",
            action.timeByte == kNoTime ? std::string() : FormatTime(action.timeByte),
            action.comment.str()};
}

// Zero gives "nein", and the interval flag wins over any day bits. Example: Monday and Friday give
// "Mo, Fr, ", and the erase turns this into "Mo, Fr ".
std::string FormatWeekdays(std::uint8_t flags) {
    if (flags == 0) return "nein";
    if (flags & kIntervalFlag) return "Intervall";
    static constexpr struct {
        Weekday day;
        const char* text;
    } kDays[] = {{kMonday, "Mo, "}, {kTuesday, "Di, "},  {kWednesday, "Mi, "}, {kThursday, "Do, "},
                 {kFriday, "Fr, "}, {kSaturday, "Sa, "}, {kSunday, "So, "}};  // Sunday last
    std::string text;
    for (const auto& day : kDays)
        if (flags & WeekdayFlag(day.day)) text += day.text;
    // Only the last comma goes; the blank behind it stays.
    text.erase(text.size() - 2, 1);
    return text;
}

std::array<std::string, 7> MacroRowTexts(std::string_view name, std::uint16_t houseCode,
                                         std::uint8_t address, std::uint8_t command,
                                         std::uint8_t input, std::uint8_t flags,
                                         std::uint16_t time) {
    static const CommandTable commands;
    std::array<std::string, 7> cells;
    cells[0] = std::string(name);
    // No radio trigger, or an index beyond the table (a damaged record): no trigger cells.
    if (IsRadioCommand(command)) {
        cells[1] = FormatDigits(houseCode, 8);
        cells[2] = FormatDigits(address, 4);
        cells[3] = commands.cmdText[command];
    }
    // Only inputs 1..kInputs are shown; 0 leaves the cell empty.
    if (input >= 1 && input <= kInputs) cells[4] = "Eingang " + std::to_string(input);
    cells[5] = FormatWeekdays(flags);
    // kUnscheduled leaves the time cell empty. Otherwise %2.2d pads to two digits, so hour 7 and
    // minute 5 give "07:05".
    if (time != kUnscheduled) {
        char text[16];
        std::snprintf(text, sizeof text, "%2.2d:%2.2d", ScheduleHour(time), ScheduleMinute(time));
        cells[6] = text;
    }
    return cells;
}

// Forwards the macro's fields to the overload above.
std::array<std::string, 7> MacroRowTexts(const Makro& macro) {
    return MacroRowTexts(macro.name, macro.houseCode, macro.address, macro.command, macro.input,
                         macro.flags, macro.time);
}

}  // namespace korvo::store
