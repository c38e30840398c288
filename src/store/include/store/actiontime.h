#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/makro.h"

// The time controls of the action dialog, its factor box, basis box and "Zeit" field, as plain
// values: what a pick means follows from the command, never from what a box holds.
namespace korvo::store {

// The entries of the factor box: "aus" unless for a ramp, "1" to "15", and a last entry
// kEndless that reads "sofort" or "endlos".
struct FactorEntries {
    bool aus = true;
    bool sofort = false;

    int Count() const { return aus ? kMaxFactor + 2 : kMaxFactor + 1; }
    const char* Text(int entry) const;  // code page 1252
    std::uint8_t Code(int entry) const;
    bool operator==(const FactorEntries&) const = default;
};

// The entries for a command. A command without a time keeps the last entry that the entries
// before had, and "aus" comes back.
FactorEntries FactorEntriesFor(int command, const FactorEntries& before);

// The time byte of a factor entry and a basis 0 to 12: "aus" and the last entry are the whole
// byte whatever the basis.
std::uint8_t TimeByteOf(const FactorEntries& factors, int entry, int basis);

// The factor entry and basis that show a time byte; -1 where a box shows nothing picked.
struct TimeShown {
    int factor = -1;
    int basis = -1;  // -1 also leaves "Zeit" blank; both are disabled then
    bool operator==(const TimeShown&) const = default;
};
// Nothing when the boxes cannot show the byte (only a damaged file holds one).
std::optional<TimeShown> ShownBy(const FactorEntries& factors, std::uint8_t timeByte);

// What the three controls hold. A new action starts with "aus" and "endlos" in the list.
struct ActionTime {
    FactorEntries factors;
    bool takesTime = true;            // false: all three controls blank and disabled
    std::uint8_t timeByte = kNoTime;  // what "OK" stores and "Senden" sends

    TimeShown Shown() const;
    // The "Zeit" field: " " while no basis is shown.
    std::string TimeText() const;
};

// A stored action opened for an edit: a ramp keeps its time, also none; a byte that the boxes
// cannot show opens as none, for a ramp at the preset.
ActionTime OpenedActionTime(int command, std::uint8_t stored);
// The user picks a command: a ramp starts at its preset, factor 1 of 0.25 s; a command without
// a time drops the time.
ActionTime AfterCommand(const ActionTime& time, int command);
// The user picks a factor entry or a basis. A factor of 1 to 15 keeps the basis shown, and
// without one starts from 0.25 s; a basis counts only beside such a factor.
ActionTime AfterFactor(const ActionTime& time, int entry);
ActionTime AfterBasis(const ActionTime& time, int basis);

}  // namespace korvo::store
