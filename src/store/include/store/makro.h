#pragma once

#include <array>
#include <cstdint>

#include "store/fixedtext.h"

// The macro record and what its bytes mean.
namespace korvo::store {

inline constexpr int kMaxMacros = 50;
inline constexpr int kMaxActions = 50;

// --- Commands: indices into the CommandTable ---------------------------------------------------

// The radio commands are the indices 0 to 29; an action always has one.
inline constexpr std::uint8_t kRadioCommands = 30;
// Index 30, "nicht verwendet", is no radio command: a macro without radio trigger.
inline constexpr std::uint8_t kNoTriggerCommand = 30;
// What a macro without radio trigger has for a radio code, and sends in place of one.
inline constexpr std::uint8_t kNoTriggerCode = 0xFF;
inline constexpr int kCommands = kNoTriggerCommand + 1;

constexpr bool IsRadioCommand(unsigned command) { return command < kRadioCommands; }
// A macro's command: a radio command or kNoTriggerCommand.
constexpr bool IsTriggerCommand(unsigned command) { return command <= kNoTriggerCommand; }
// "Aus" and the sixteen brightness levels.
constexpr bool IsLevelCommand(unsigned command) { return command <= 16; }
// "Rampenzeit (up) programmieren" and "Rampenzeit (down) programmieren".
constexpr bool IsRampCommand(unsigned command) { return command == 26 || command == 27; }
// "Dim up", "Dim down", "Dim up and down", and kNoTriggerCommand.
constexpr bool TakesNoTime(unsigned command) {
    return (command >= 19 && command <= 21) || command == kNoTriggerCommand;
}

// --- The time byte of an action ----------------------------------------------------------------

// "aus": no time.
inline constexpr std::uint8_t kNoTime = 0xFF;
// "endlos", or "sofort" for the commands that end at once.
inline constexpr std::uint8_t kEndless = 0x00;
// Otherwise the high nibble is the basis, 0.25 s times 2 to its power, and the low nibble the
// factor.
inline constexpr int kBases = 13;
inline constexpr int kMaxFactor = 15;

constexpr int TimeBasis(std::uint8_t timeByte) { return timeByte >> 4; }
constexpr int TimeFactor(std::uint8_t timeByte) { return timeByte & 0x0F; }
constexpr std::uint8_t TimeByte(int basis, int factor) {
    return static_cast<std::uint8_t>(basis << 4 | factor);
}
// A factor 1 to 15 of one of the 13 bases: a duration that the action dialog can pick.
constexpr bool IsTimed(std::uint8_t timeByte) {
    return TimeFactor(timeByte) != 0 && TimeBasis(timeByte) < kBases;
}

// --- The schedule and the contact input of a macro ---------------------------------------------

// Bit d of the flags is weekday d, Sunday first; bit 7 is the interval.
enum Weekday : int { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };
inline constexpr int kWeekdays = 7;
inline constexpr std::uint8_t kWeekdayFlags = 0x7F;
inline constexpr std::uint8_t kIntervalFlag = 0x80;

constexpr std::uint8_t WeekdayFlag(int day) { return static_cast<std::uint8_t>(1u << day); }

// A time of day, an interval length or a start time: hour in the high byte, minute in the low.
inline constexpr std::uint16_t kUnscheduled = 0xFFFF;
constexpr std::uint16_t ScheduleTime(int hour, int minute) {
    return static_cast<std::uint16_t>(hour << 8 | minute);
}
constexpr int ScheduleHour(std::uint16_t time) { return time >> 8; }
constexpr int ScheduleMinute(std::uint16_t time) { return time & 0xFF; }

// 0 none, 1 to 6 a contact input.
inline constexpr std::uint8_t kInputs = 6;

// --- The records -------------------------------------------------------------------------------

// Texts hold Windows code page 1252 bytes, exactly as "Makro.dat" stores them; records are
// fixed-size and embedded in the table.
struct MakroAction {
    std::uint16_t houseCode = 0;  // packed
    std::uint8_t address = 0;     // packed
    std::uint8_t command = 0;     // a radio command
    std::uint8_t timeByte = kNoTime;
    FixedText comment;
};

struct Makro {
    std::int32_t actionCount = 0;  // 0..50
    FixedText name;
    std::uint16_t houseCode = 0;               // packed trigger house code
    std::uint8_t address = 0;                  // packed trigger address
    std::uint8_t command = kNoTriggerCommand;  // a trigger command
    std::uint8_t flags = 0;                    // weekday flags, or the interval flag
    std::uint16_t time = kUnscheduled;
    std::uint8_t input = 0;
    std::array<MakroAction, kMaxActions> actions{};
};

constexpr bool IsActionCount(std::int32_t count) { return count >= 0 && count <= kMaxActions; }

// Whether every field that the program uses as a count or an index is in its range: the
// reader takes only such records, and the link sends only such.
bool IsValidRecord(const Makro& macro);

}  // namespace korvo::store
