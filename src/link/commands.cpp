/*
 * Builds the controller's command frames and reads its replies over a ComProtocol. Each command
 * pairs a payload with an Exchange. Run sends the frame, receives one reply into a buffer the size
 * of the Exchange's capacity, and checks it with ReplyHolds before the caller reads any field. The
 * file also converts the clock to BCD in Central European time and lays out macro records.
 * TransferMacros sends every macro frame and then an 'E' frame. LearnSender expects two replies in
 * a row: an acknowledgement and then the telegram.
 */
#include "link/commands.h"

#include "store/clock.h"
#include "store/commandtable.h"

namespace korvo::link {
namespace {

inline constexpr std::uint8_t kAcknowledge = 0x06;
// Thirteen header bytes plus five per action, matching the layout MacroPayload writes.
inline constexpr std::uint32_t kMaxMacroPayload = 13 + 5 * store::kMaxActions;

struct Exchange {
    std::uint8_t expected;  // first reply byte
    std::uint32_t sendMs;
    std::uint32_t capacity;
    std::uint32_t replyMs;
    std::uint32_t fields;  // payload bytes read behind the first
};

inline constexpr Exchange kTime{kAcknowledge, 500, 6, 3000, 0};
inline constexpr Exchange kMacro{'D', 3000, 6, 10000, 0};
inline constexpr Exchange kEnd{'E', 500, 10, 500, 0};
inline constexpr Exchange kVersion{'F', 500, 9, 3000, 2};
inline constexpr Exchange kClock{'t', 500, 50, 3000, 6};
inline constexpr Exchange kLearn{'A', 500, 11, 3000, 0};
// The send timeout is unused, because this reply is only received, through Receive, after kLearn's
// reply.
inline constexpr Exchange kTelegram{'a', 0, 11, 15000, 4};
inline constexpr Exchange kSendNow{'S', 500, 9, 3000, 0};

// A stored reply of count bytes: header, length, payload, checksum. It must carry the
// expected letter and every field the caller reads, and nothing is read past its payload.
bool ReplyHolds(const std::uint8_t* reply, std::uint32_t count, const Exchange& exchange) {
    // The length is little-endian in bytes 1 and 2. For example, kVersion needs a length of at
    // least 3 and a count of at least 8, so buffer[4] and buffer[5] are within what was received.
    if (count < 5) return false;
    const std::uint32_t length = reply[1] | static_cast<std::uint32_t>(reply[2]) << 8;
    return length >= 1 + exchange.fields && count >= length + 5 && reply[3] == exchange.expected;
}

// Fails when no frame arrives within replyMs, when the frame exceeds capacity in ReceiveFrame's
// terms, or when ReplyHolds rejects it.
bool Receive(ComProtocol& codec, std::uint8_t* reply, const Exchange& exchange) {
    std::uint32_t count = 0;
    return codec.ReceiveFrame(reply, exchange.capacity, count, exchange.replyMs) &&
           ReplyHolds(reply, count, exchange);
}

// reply may be the payload's own buffer; it must hold exchange.capacity bytes.
bool Run(ComProtocol& codec, const std::uint8_t* payload, std::uint16_t length, std::uint8_t* reply,
         const Exchange& exchange) {
    // The reply can overwrite the payload, because the payload has already been sent in full
    // before anything is received.
    return codec.SendFrame(payload, length, exchange.sendMs) && Receive(codec, reply, exchange);
}

bool PortOpen(const ComProtocol& codec) { return codec.port != nullptr && codec.port->IsOpen(); }

// House code, time and start are written big-endian. The trigger byte is a real code only for a
// radio command and kNoTriggerCode otherwise. Each action takes five bytes, so a macro with two
// actions gives 13 + 10 = 23 bytes.
std::uint16_t MacroPayload(const store::CommandTable& commands, const store::Makro& macro, int slot,
                           std::uint16_t start, std::uint8_t* out) {
    out[0] = 'D';
    out[1] = static_cast<std::uint8_t>(slot);
    out[2] = static_cast<std::uint8_t>(macro.houseCode >> 8);
    out[3] = static_cast<std::uint8_t>(macro.houseCode & 0xFF);
    out[4] = macro.address;
    out[5] = store::IsRadioCommand(macro.command) ? commands.cmdCode[macro.command]
                                                  : store::kNoTriggerCode;
    out[6] = macro.flags;
    out[7] = static_cast<std::uint8_t>(macro.time >> 8);
    out[8] = static_cast<std::uint8_t>(macro.time & 0xFF);
    out[9] = macro.input;
    out[10] = static_cast<std::uint8_t>(macro.actionCount);
    out[11] = static_cast<std::uint8_t>(start >> 8);
    out[12] = static_cast<std::uint8_t>(start & 0xFF);
    std::uint8_t* action = out + 13;
    for (int k = 0; k < macro.actionCount; ++k, action += 5) {
        const store::MakroAction& a = macro.actions[k];
        action[0] = static_cast<std::uint8_t>(a.houseCode >> 8);
        action[1] = static_cast<std::uint8_t>(a.houseCode & 0xFF);
        action[2] = a.address;
        // The time bit is cleared from the command code, and the action's own time byte follows
        // it.
        action[3] = static_cast<std::uint8_t>(commands.cmdCode[a.command] & ~store::kTimeBit);
        action[4] = a.timeByte;
    }
    return static_cast<std::uint16_t>(13 + 5 * macro.actionCount);
}

}  // namespace

// Puts the tens in the high nibble, so 59 becomes 0x59; it is meant for values 0 to 99, such as
// the two-digit year.
std::uint8_t ToBcd(int value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10));
}

// Reverses ToBcd, so 0x59 becomes 59.
int FromBcd(std::uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// Weekday 0 is Sunday, so day - weekday is the date of the latest Sunday, and 25 or more means the
// month's last Sunday has come. For example, 27 March on a Wednesday gives 24, which is not summer
// yet. On 31 March, a Sunday, 01:00 is still not summer, while 03:00 is.
bool IsSummerTime(int day, int month, int hour, int weekday) {
    if (month >= 4 && month <= 9) return true;
    const bool changeNotYet = weekday == 0 && hour < 2;  // the last Sunday before 02:00
    if (month == 3) return day - weekday >= 25 && !changeNotYet;
    if (month == 10) return day - weekday < 25 || changeNotYet;
    return false;
}

// Splitting shifted UTC seconds with gmtime_r ignores the machine's zone. Summer time adds an hour
// and splits again, so the day and month roll over correctly. The result is day, month, two-digit
// year, hour, minute and second.
std::array<int, 6> ControllerClock(std::time_t utcSeconds) {
    // Central European standard time is UTC + 1 everywhere; local time would follow the machine.
    std::time_t t = utcSeconds + 3600;
    std::tm parts{};
    gmtime_r(&t, &parts);
    if (IsSummerTime(parts.tm_mday, parts.tm_mon + 1, parts.tm_hour, parts.tm_wday)) {
        t += 3600;
        gmtime_r(&t, &parts);
    }
    return {parts.tm_mday, parts.tm_mon + 1, parts.tm_year % 100,
            parts.tm_hour, parts.tm_min,     parts.tm_sec};
}

bool SendTime(ComProtocol& codec) {
    if (!PortOpen(codec)) return false;
    const std::array<int, 6> clock = ControllerClock(store::CurrentTime());
    // The letter 'T' plus six BCD bytes make the seven bytes sent.
    std::array<std::uint8_t, 7> buffer{'T'};
    for (std::size_t i = 0; i < clock.size(); ++i) buffer[i + 1] = ToBcd(clock[i]);
    return Run(codec, buffer.data(), 7, buffer.data(), kTime);
}

bool TransferMacros(ComProtocol& codec, const store::MakroTable& table, std::uint16_t start) {
    // Only tables of 1 to kMaxMacros macros are sent.
    if (!PortOpen(codec) || table.count <= 0 || table.count > store::kMaxMacros) return false;
    // A record that the reader would refuse indexes past the codes or the frame: nothing of
    // such a table is sent.
    for (int c = 0; c < table.count; ++c)
        if (!store::IsValidRecord(table.macros[c])) return false;
    const store::CommandTable commands;
    std::array<std::uint8_t, kMaxMacroPayload> buffer{};
    for (int c = 0; c < table.count; ++c) {
        const std::uint16_t length =
            MacroPayload(commands, table.macros[c], c, start, buffer.data());
        // The first macro that fails ends the transfer, and no 'E' frame is sent after it.
        if (!Run(codec, buffer.data(), length, buffer.data(), kMacro)) return false;
    }
    // The buffer is reused, and only its first byte is sent.
    buffer[0] = 'E';
    return Run(codec, buffer.data(), 1, buffer.data(), kEnd);
}

bool QueryFirmwareVersion(ComProtocol& codec, std::uint16_t& version) {
    std::array<std::uint8_t, kVersion.capacity> buffer{'F'};
    if (!Run(codec, buffer.data(), 1, buffer.data(), kVersion)) return false;
    // The version is read big-endian from payload bytes 4 and 5, which ReplyHolds has already
    // checked are present.
    version = static_cast<std::uint16_t>(buffer[4] << 8 | buffer[5]);
    return true;
}

bool QueryClock(ComProtocol& codec, std::array<std::uint8_t, 6>& clock) {
    std::array<std::uint8_t, kClock.capacity> buffer{'t'};
    if (!Run(codec, buffer.data(), 1, buffer.data(), kClock)) return false;
    for (std::size_t i = 0; i < clock.size(); ++i) clock[i] = buffer[4 + i];
    return true;
}

bool LearnSender(ComProtocol& codec, const std::function<void()>& waiting, Telegram& telegram) {
    std::array<std::uint8_t, kLearn.capacity> buffer{'A'};
    if (!Run(codec, buffer.data(), 1, buffer.data(), kLearn)) return false;
    // The callback runs after the acknowledgement and before the wait of up to 15000 ms for the
    // telegram.
    if (waiting) waiting();
    if (!Receive(codec, buffer.data(), kTelegram)) return false;
    telegram.houseCode = static_cast<std::uint16_t>(buffer[4] << 8 | buffer[5]);
    telegram.address = buffer[6];
    telegram.commandByte = buffer[7];
    return true;
}

bool SendCommandNow(ComProtocol& codec, std::uint16_t houseCode, std::uint8_t address,
                    std::uint8_t command, std::uint8_t timeByte) {
    if (!store::IsRadioCommand(command)) return false;
    const store::CommandTable commands;
    // The time bit is set only when the time byte is not kEndless.
    std::uint8_t code = commands.cmdCode[command] & static_cast<std::uint8_t>(~store::kTimeBit);
    if (timeByte != store::kEndless) code |= store::kTimeBit;
    std::array<std::uint8_t, kSendNow.capacity> buffer{'S',
                                                       static_cast<std::uint8_t>(houseCode >> 8),
                                                       static_cast<std::uint8_t>(houseCode & 0xFF),
                                                       address,
                                                       code,
                                                       timeByte};
    // Only six bytes are sent; the buffer's capacity of nine holds the reply.
    return Run(codec, buffer.data(), 6, buffer.data(), kSendNow);
}

}  // namespace korvo::link
