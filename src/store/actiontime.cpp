/*
 * Turns the action dialog's picks of command, factor and basis into the stored time byte and back
 * into what the boxes show. Every change returns a fresh ActionTime by value. Configure sets the
 * factor entries for a command and decides whether the old byte survives. ShownBy maps a byte to
 * box positions, and TimeByteOf maps positions back to a byte. Box entries sit one below table
 * positions when "aus" is missing, so every lookup goes through Position into the shared
 * CommandTable.
 */
#include "store/actiontime.h"

#include "store/codecs.h"
#include "store/commandtable.h"

namespace korvo::store {
namespace {

const CommandTable& Table() {
    static const CommandTable table;
    return table;
}

// The position in the command table's factors, whose first is "aus".
int Position(const FactorEntries& factors, int entry) { return factors.aus ? entry : entry + 1; }

// The ramp preset: factor 1 of 0.25 s.
constexpr std::uint8_t kRampPreset = TimeByte(0, 1);

// A byte survives only where ShownBy can show it under the new entries. A ramp gets the preset
// after every command pick, but on opening only when its byte cannot be shown; a stored kNoTime
// shows as factor -1 for a ramp and so stays.
ActionTime Configure(const ActionTime& time, int command, bool opening) {
    ActionTime next;
    next.factors = FactorEntriesFor(command, time.factors);
    if (TakesNoTime(command)) {
        next.takesTime = false;
        next.timeByte = kNoTime;
        return next;
    }
    const bool showable = ShownBy(next.factors, time.timeByte).has_value();
    next.timeByte = showable ? time.timeByte : kNoTime;
    if (IsRampCommand(command) && (!opening || !showable)) next.timeByte = kRampPreset;
    return next;
}

}  // namespace

const char* FactorEntries::Text(int entry) const {
    if (entry == Count() - 1) return sofort ? "sofort" : "endlos";
    return Table().factorText[Position(*this, entry)];
}

std::uint8_t FactorEntries::Code(int entry) const {
    return Table().factorCode[Position(*this, entry)];
}

FactorEntries FactorEntriesFor(int command, const FactorEntries& before) {
    if (TakesNoTime(command)) return {true, before.sofort};
    return {!IsRampCommand(command), IsLevelCommand(command) || IsRampCommand(command)};
}

std::uint8_t TimeByteOf(const FactorEntries& factors, int entry, int basis) {
    const std::uint8_t code = factors.Code(entry);
    // For an "aus" box, entry 2 with basis 3 gives code 2 ORed with basisCode 0x30, so 0x32.
    if (code == kNoTime || code == kEndless) return code;
    return static_cast<std::uint8_t>(Table().basisCode[basis] | code);
}

std::optional<TimeShown> ShownBy(const FactorEntries& factors, std::uint8_t timeByte) {
    if (timeByte == kNoTime) return TimeShown{factors.aus ? 0 : -1, -1};
    if (timeByte == kEndless) return TimeShown{factors.Count() - 1, -1};
    if (!IsTimed(timeByte)) return std::nullopt;
    // Reverses TimeByteOf: 0x32 shows factor 2 and basis 3 with "aus", and factor 1 without it.
    return TimeShown{factors.aus ? TimeFactor(timeByte) : TimeFactor(timeByte) - 1,
                     TimeBasis(timeByte)};
}

TimeShown ActionTime::Shown() const {
    if (!takesTime) return {};
    return ShownBy(factors, timeByte).value_or(TimeShown{});
}

std::string ActionTime::TimeText() const { return Shown().basis >= 0 ? FormatTime(timeByte) : " "; }

ActionTime OpenedActionTime(int command, std::uint8_t stored) {
    ActionTime time;
    time.timeByte = stored;
    return Configure(time, command, true);
}

ActionTime AfterCommand(const ActionTime& time, int command) {
    return Configure(time, command, false);
}

ActionTime AfterFactor(const ActionTime& time, int entry) {
    if (!time.takesTime || entry < 0 || entry >= time.factors.Count()) return time;
    const int shown = time.Shown().basis;
    ActionTime next = time;
    next.timeByte = TimeByteOf(time.factors, entry, shown >= 0 ? shown : 0);
    return next;
}

ActionTime AfterBasis(const ActionTime& time, int basis) {
    const TimeShown shown = time.Shown();
    if (!time.takesTime || shown.factor < 0 || basis < 0 || basis >= kBases) return time;
    ActionTime next = time;
    // A factor shown without a basis is "aus" or the last entry, whose code ignores the basis, so
    // 0 only fills the argument.
    next.timeByte = TimeByteOf(time.factors, shown.factor, shown.basis >= 0 ? basis : 0);
    return next;
}

}  // namespace korvo::store
