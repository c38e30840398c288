/*
 * Plays the controller on the master side of a pseudo-terminal in a thread of its own. Run pulls
 * bytes through TakeByte, which fills an inbox from ReadLine and, when paced, holds each byte back
 * to line speed. Run then rebuilds frames that begin with 0x02, undoing 0x10 escapes and checking
 * the checksum, records each good payload and passes it to Answer. Answer builds the reply, and
 * Reply sends it through SendBytes, altered by the Fault that TakeFault finds for that letter's
 * count. Settings and records are shared with the test thread under m_mutex, while the inbox and
 * line clocks belong to the thread alone; m_stop and m_changed let the destructor cut any wait
 * short and join.
 */
#include "support/controller_emulator.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "support/wire.h"

namespace korvo::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// 10 bits (start, 8 data, stop) at 115200 baud.
constexpr auto kByteTime = std::chrono::nanoseconds(10'000'000'000LL / 115200);
// Longest single wait for input in TakeByte and for room to write in SendBytes, so a stop or a
// closed line is noticed within about this time.
constexpr auto kPollSlice = std::chrono::milliseconds(20);
// Payload length that Fault::TooLong pads the reply to with zero bytes.
constexpr std::size_t kTooLongPayload = 46;

// Sleeps to an absolute deadline and retries after signals, so interruptions never shift the
// wake-up time. clock_nanosleep returns the error number itself rather than setting errno. For
// example, 3,250,000,000 ns since the epoch becomes {3, 250000000}.
void SleepUntil(Clock::time_point until) {
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
    timespec at{static_cast<time_t>(since / 1'000'000'000),
                static_cast<long>(since % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
}

}  // namespace

// The thread starts in the body, so every member, including the open pty and the default settings,
// already exists when Run first touches it.
ControllerEmulator::ControllerEmulator() {
    m_thread = std::thread([this] { Run(); });
}

// m_stop is set under the lock so that a WaitFor already inside wait_until cannot miss the
// notification. The read loops see it within one poll slice.
ControllerEmulator::~ControllerEmulator() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

const std::string& ControllerEmulator::DevicePath() const { return m_pty.SlavePath(); }

void ControllerEmulator::SetFirmwareVersion(std::uint16_t version) {
    std::lock_guard lock(m_mutex);
    m_version = version;
}

void ControllerEmulator::SetClock(const std::array<std::uint8_t, 6>& bcd) {
    std::lock_guard lock(m_mutex);
    m_clock = bcd;
}

std::array<std::uint8_t, 6> ControllerEmulator::Clock() const {
    std::lock_guard lock(m_mutex);
    return m_clock;
}

void ControllerEmulator::SetTelegram(std::uint16_t houseCode, std::uint8_t address,
                                     std::uint8_t commandByte) {
    std::lock_guard lock(m_mutex);
    m_telegramHouse = houseCode;
    m_telegramAddress = address;
    m_telegramCommand = commandByte;
}

void ControllerEmulator::SetTelegramDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_telegramDelay = delay;
}

void ControllerEmulator::SetLateDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_lateDelay = delay;
}

void ControllerEmulator::SetNoiseTime(std::chrono::milliseconds duration) {
    std::lock_guard lock(m_mutex);
    m_noiseTime = duration;
}

void ControllerEmulator::SetTrickleGap(std::chrono::milliseconds gap) {
    std::lock_guard lock(m_mutex);
    m_trickleGap = gap;
}

void ControllerEmulator::SetPaced(bool paced) {
    std::lock_guard lock(m_mutex);
    m_paced = paced;
}

// nth counts every request of that letter since construction, not from this call. For example,
// SetFault('E', Fault::Silent, 2) hits the second 'E' ever answered, even when it is set after the
// first one arrived. A second call for the same letter and count replaces the first.
void ControllerEmulator::SetFault(char letter, Fault fault, int nth) {
    std::lock_guard lock(m_mutex);
    m_faults[{letter, nth}] = fault;
}

std::vector<std::vector<std::uint8_t>> ControllerEmulator::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string ControllerEmulator::Letters() const {
    std::lock_guard lock(m_mutex);
    std::string letters;
    for (const auto& request : m_requests)
        letters += request.empty() ? '?' : static_cast<char>(request.front());
    return letters;
}

int ControllerEmulator::BadRequests() const {
    std::lock_guard lock(m_mutex);
    return m_badRequests;
}

// Returns at once when enough requests are already recorded. Run notifies after each new record.
bool ControllerEmulator::WaitForRequests(std::size_t count,
                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

bool ControllerEmulator::HungUp() const {
    std::lock_guard lock(m_mutex);
    return m_hungUp;
}

std::uint64_t ControllerEmulator::BytesIn() const {
    std::lock_guard lock(m_mutex);
    return m_bytesIn;
}

std::uint64_t ControllerEmulator::BytesOut() const {
    std::lock_guard lock(m_mutex);
    return m_bytesOut;
}

// Waits until the time or until stopped; false when stopped.
bool ControllerEmulator::WaitFor(Clock::time_point until) {
    // Short waits sleep on the clock directly, which with the 1 ns timer slack is far finer than a
    // condition-variable wait. A stop is then seen only after the sleep. A deadline already past
    // returns at once.
    if (until - Clock::now() < std::chrono::milliseconds(2)) {
        SleepUntil(until);
        return !m_stop;
    }
    std::unique_lock lock(m_mutex);
    // The predicate is the stop flag, so a true result from wait_until means stopped, and it is
    // negated.
    return !m_changed.wait_until(lock, until, [this] { return m_stop.load(); });
}

// Reads what the line holds into the inbox, waiting at most timeoutNs for it to come.
// false when the line is closed.
bool ControllerEmulator::ReadLine(int timeoutNs) {
    // After a hang-up the master is -1, and this false result ends TakeByte and so Run.
    if (m_pty.Master() < 0) return false;
    pollfd entry{m_pty.Master(), POLLIN, 0};
    // The wait is split into seconds and nanoseconds; for example, 20,000,000 ns becomes {0,
    // 20000000}.
    const timespec wait{timeoutNs / 1'000'000'000, timeoutNs % 1'000'000'000};
    // A timeout or a poll error counts as nothing arrived on a line that is still open, and the
    // caller simply tries again.
    if (::ppoll(&entry, 1, &wait, nullptr) <= 0) return true;
    std::uint8_t chunk[512];
    // The master is non-blocking, so a failed read returns n < 0 and adds nothing. Every byte of
    // one chunk shares the same arrival time.
    const ssize_t n = ::read(m_pty.Master(), chunk, sizeof chunk);
    const auto seen = Clock::now();
    for (ssize_t i = 0; i < n; ++i) m_inbox.emplace_back(chunk[i], seen);
    return true;
}

// Waits for the line's time while still taking in bytes, so that their arrival is seen when
// it happens and not only when the inbox runs dry.
bool ControllerEmulator::WaitLine(Clock::time_point until) {
    // Reads in slices of at most 20 ms, so a stop is seen. Bytes that come in during the wait get
    // the time they really arrived, and so are paced from that time.
    for (auto now = Clock::now(); now < until && !m_stop; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
        if (!ReadLine(static_cast<int>(std::min<long long>(left, 20'000'000)))) return false;
    }
    return !m_stop;
}

// Blocks until a byte is available. It is false only on a stop or a closed line, and Run then
// ends.
bool ControllerEmulator::TakeByte(std::uint8_t& byte) {
    while (m_inbox.empty())
        if (m_stop ||
            !ReadLine(static_cast<int>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(kPollSlice).count())))
            return false;
    const auto [value, arrival] = m_inbox.front();
    m_inbox.pop_front();
    byte = value;
    bool paced = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_bytesIn;
        paced = m_paced;
    }
    if (paced) {
        // A byte is in once its ten bits have passed after the one before it.
        m_lineIn = std::max(m_lineIn, arrival) + kByteTime;
        // For example, two bytes that arrive together at t0 are taken in at t0 + 86.805 µs and t0
        // + 173.61 µs. A byte that comes after a pause starts a fresh run from its own arrival.
        return WaitLine(m_lineIn);
    }
    return true;
}

// Unpaced, each write hands over as much as the kernel takes. Paced, it writes one byte per byte
// time.
void ControllerEmulator::SendBytes(const std::vector<std::uint8_t>& wire) {
    bool paced = false;
    {
        std::lock_guard lock(m_mutex);
        paced = m_paced;
    }
    std::size_t sent = 0;
    while (sent < wire.size() && !m_stop && m_pty.Master() >= 0) {
        std::size_t chunk = wire.size() - sent;
        if (paced) {
            // The out-line clock continues from the last byte while that time is still ahead, so
            // back-to-back calls form one run; otherwise it restarts from now.
            m_lineOut = std::max(m_lineOut, Clock::now()) + kByteTime;
            if (!WaitFor(m_lineOut)) return;
            chunk = 1;
        }
        const ssize_t n = ::write(m_pty.Master(), wire.data() + sent, chunk);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            std::lock_guard lock(m_mutex);
            m_bytesOut += static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd entry{m_pty.Master(), POLLOUT, 0};
            ::poll(&entry, 1, static_cast<int>(kPollSlice.count()));
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// A disturbed line: bytes at line speed, none of them a start byte, so no frame ever begins.
void ControllerEmulator::SendNoise() {
    std::chrono::milliseconds duration{};
    {
        std::lock_guard lock(m_mutex);
        duration = m_noiseTime;
    }
    const auto start = Clock::now();
    const auto end = start + duration;
    std::uint64_t sent = 0;
    std::vector<std::uint8_t> chunk;
    for (auto now = start; now < end && m_pty.Master() >= 0; now = Clock::now()) {
        // Bytes that line speed allows since the start, plus one. For example, after 1 ms,
        // 1,000,000 / 86,805 = 11, so 12 bytes are due.
        const auto due = static_cast<std::uint64_t>((now - start) / kByteTime) + 1;
        chunk.clear();
        for (; sent < due; ++sent)
            chunk.push_back(static_cast<std::uint8_t>(0x55 ^ ((sent & 0x0F) << 4)));
        SendBytes(chunk);
        // Wakes at least every millisecond to top up, and ends early on a stop.
        if (!WaitFor(std::min(end, now + std::chrono::milliseconds(1)))) return;
    }
}

// Each byte at its own time, counted from the first, so late wake-ups do not add up.
void ControllerEmulator::SendTrickle(const std::vector<std::uint8_t>& wire) {
    std::chrono::milliseconds gap{};
    {
        std::lock_guard lock(m_mutex);
        gap = m_trickleGap;
    }
    const auto start = Clock::now();
    for (std::size_t i = 0; i < wire.size(); ++i) {
        // Byte i is due at start + i × gap; for example, with a 10 ms gap, byte 3 goes at 30 ms
        // whatever the earlier wake-ups cost. Byte 0 goes at once.
        if (!WaitFor(start + i * gap)) return;
        SendBytes({wire[i]});
    }
}

// Until the product has read what was sent, so that a hang-up comes after those bytes (a
// hang-up drops what is unread). The bytes reach the slave's queue a moment after the write,
// so its emptiness counts only once that moment has surely passed.
void ControllerEmulator::WaitUntilRead() {
    // The 2 s deadline keeps a product that never reads from holding the thread. An ioctl failure
    // is taken as read.
    const auto landed = Clock::now() + std::chrono::milliseconds(20);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int pending = 0;
    while (!m_stop && Clock::now() < deadline) {
        if (Clock::now() >= landed &&
            (::ioctl(m_pty.Slave(), FIONREAD, &pending) != 0 || pending == 0))
            return;
        if (!WaitFor(Clock::now() + std::chrono::milliseconds(1))) return;
    }
}

// Marked first: the product sees the hang-up as soon as the line closes.
void ControllerEmulator::HangUpLine() {
    {
        std::lock_guard lock(m_mutex);
        m_hungUp = true;
    }
    // Closing both ends leaves the master at -1, so nothing more is read or answered after the
    // hang-up.
    m_pty.Close();
}

// Each call counts one more request of the letter, so it must be called once per answered request.
// Unknown letters return from Answer before reaching it, so they are never counted. For example,
// with only ('E', 2) set, the first 'E' gets Fault::None and the second gets the fault.
Fault ControllerEmulator::TakeFault(char letter) {
    std::lock_guard lock(m_mutex);
    const int nth = ++m_seen[letter];
    const auto found = m_faults.find({letter, nth});
    return found == m_faults.end() ? Fault::None : found->second;
}

void ControllerEmulator::Reply(std::vector<std::uint8_t> payload, Fault fault) {
    switch (fault) {
        case Fault::None: SendBytes(EncodeFrame(payload)); break;
        case Fault::Silent: break;
        case Fault::WrongLetter:
            // Any other letter flips bit 0x20: 'F' (0x46) becomes 'f' (0x66), and 't' becomes 'T'.
            payload.front() =
                payload.front() == 0x06 ? 'T' : static_cast<std::uint8_t>(payload.front() ^ 0x20);
            SendBytes(EncodeFrame(payload));
            break;
        case Fault::BreakOff: SendBytes(EncodeFramePrefix(payload)); break;
        case Fault::BadChecksum: SendBytes(EncodeFrame(payload, 1)); break;
        case Fault::TooLong:
            payload.resize(kTooLongPayload, 0x00);
            SendBytes(EncodeFrame(payload));
            break;
        case Fault::Late:
        case Fault::Trickle: {
            std::chrono::milliseconds delay{};
            {
                std::lock_guard lock(m_mutex);
                delay = m_lateDelay;
            }
            // A stop during the delay sends nothing at all.
            if (!WaitFor(Clock::now() + delay)) break;
            if (fault == Fault::Late)
                SendBytes(EncodeFrame(payload));
            else
                SendTrickle(EncodeFrame(payload));
            break;
        }
        case Fault::HangUp:
            SendBytes(EncodeFramePrefix(payload));
            WaitUntilRead();
            HangUpLine();
            break;
        case Fault::Noise:
            SendNoise();
            if (!m_stop) SendBytes(EncodeFrame(payload));
            break;
    }
}

// The reply is built under the lock from the settings of that moment, then sent outside it, so
// setters are never blocked by a slow fault.
void ControllerEmulator::Answer(const std::vector<std::uint8_t>& request) {
    const char letter = static_cast<char>(request.front());
    std::vector<std::uint8_t> reply;
    {
        std::lock_guard lock(m_mutex);
        switch (letter) {
            case 'T':
                // A 'T' with fewer than six data bytes leaves the clock unchanged but is still
                // acknowledged with 0x06.
                if (request.size() >= 7)
                    std::copy(request.begin() + 1, request.begin() + 7, m_clock.begin());
                reply = {0x06};
                break;
            case 'D':
            case 'E':
            case 'S':
            case 'A': reply = {static_cast<std::uint8_t>(letter)}; break;
            case 'F':
                reply = {'F', static_cast<std::uint8_t>(m_version >> 8),
                         static_cast<std::uint8_t>(m_version & 0xFF)};
                break;
            case 't':
                reply = {'t'};
                reply.insert(reply.end(), m_clock.begin(), m_clock.end());
                break;
            default: return;  // the controller does not answer what it does not know
        }
    }
    Reply(reply, TakeFault(letter));
    // The telegram follows every 'A', even one whose reply was faulted, but not once a hang-up has
    // closed the line. It is looked up as its own letter 'a'.
    if (letter != 'A' || m_pty.Master() < 0) return;
    std::chrono::milliseconds delay{};
    std::vector<std::uint8_t> telegram;
    {
        std::lock_guard lock(m_mutex);
        delay = m_telegramDelay;
        telegram = {'a', static_cast<std::uint8_t>(m_telegramHouse >> 8),
                    static_cast<std::uint8_t>(m_telegramHouse & 0xFF), m_telegramAddress,
                    m_telegramCommand};
    }
    if (WaitFor(Clock::now() + delay)) Reply(telegram, TakeFault('a'));
}

void ControllerEmulator::Run() {
    // Pacing needs wake-ups close to the 87 µs of a byte.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::uint8_t byte = 0;
    while (TakeByte(byte)) {
        // Anything outside a frame is skipped until the next start byte.
        if (byte != 0x02) continue;
        std::vector<std::uint8_t> wire{0x02};
        // One byte of the frame, unescaped; the checksum covers the bytes as sent.
        auto next = [&](std::uint8_t& value, bool counted) {
            if (!TakeByte(value)) return false;
            if (value == 0x10) {
                if (counted) wire.push_back(value);
                if (!TakeByte(value)) return false;
                if (counted) wire.push_back(value);
                value &= 0x7F;
            } else if (counted) {
                wire.push_back(value);
            }
            return true;
        };
        std::uint8_t header = 0;
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        // A stop or a closed line in the middle of a frame ends the thread.
        if (!next(header, true) || !next(low, true) || !next(high, true)) return;
        // The length is little-endian; for example, low 0x03 and high 0x00 give a three-byte
        // payload.
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(low | high << 8));
        for (auto& value : payload)
            if (!next(value, true)) return;
        if (!next(low, false) || !next(high, false)) return;
        // A frame with an empty payload or a wrong checksum is counted and left unanswered, and
        // scanning resumes at the next start byte. The header byte is never checked.
        if (payload.empty() || static_cast<std::uint16_t>(low | high << 8) != WireChecksum(wire)) {
            std::lock_guard lock(m_mutex);
            ++m_badRequests;
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(payload);
        }
        m_changed.notify_all();
        Answer(payload);
        // Once a hang-up has closed the line, the thread ends.
        if (m_pty.Master() < 0) return;
    }
}

}  // namespace korvo::testsupport
