#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>

#include "link/comprotocol.h"
#include "store/makrotable.h"

namespace korvo::link {

struct Telegram {
    std::uint16_t houseCode = 0;   // packed
    std::uint8_t address = 0;      // packed
    std::uint8_t commandByte = 0;  // as received; bit 5 may be set
};

// Each takes a codec whose port the caller opened; the caller closes it.
bool SendTime(ComProtocol& codec);
bool TransferMacros(ComProtocol& codec, const store::MakroTable& table, std::uint16_t start);
bool QueryFirmwareVersion(ComProtocol& codec, std::uint16_t& version);
bool QueryClock(ComProtocol& codec, std::array<std::uint8_t, 6>& clock);
bool LearnSender(ComProtocol& codec, const std::function<void()>& waiting, Telegram& telegram);
bool SendCommandNow(ComProtocol& codec, std::uint16_t houseCode, std::uint8_t address,
                    std::uint8_t command, std::uint8_t timeByte);

// The controller clock that SendTime sends for a calendar time: central European time with
// the summer-time rule, whatever the machine's time zone. Fields: day, month, year % 100,
// hour, minute, second (binary, not BCD).
std::array<int, 6> ControllerClock(std::time_t utcSeconds);
// The clock goes to the controller and comes back as BCD bytes: 24 is 0x24.
std::uint8_t ToBcd(int value);
int FromBcd(std::uint8_t byte);
// Whether the summer-time rule applies to a broken-down central European standard time.
bool IsSummerTime(int day, int month, int hour, int weekday);

}  // namespace korvo::link
