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
constexpr auto kPollSlice = std::chrono::milliseconds(20);
constexpr std::size_t kTooLongPayload = 46;

void SleepUntil(Clock::time_point until)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           until.time_since_epoch())
                           .count();
    timespec at{static_cast<time_t>(since / 1'000'000'000), static_cast<long>(since % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace

ControllerEmulator::ControllerEmulator()
{
    thread_ = std::thread([this] { Run(); });
}

ControllerEmulator::~ControllerEmulator()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

const std::string& ControllerEmulator::DevicePath() const
{
    return pty_.SlavePath();
}

void ControllerEmulator::SetFirmwareVersion(std::uint16_t version)
{
    std::lock_guard lock(mutex_);
    version_ = version;
}

void ControllerEmulator::SetClock(const std::array<std::uint8_t, 6>& bcd)
{
    std::lock_guard lock(mutex_);
    clock_ = bcd;
}

std::array<std::uint8_t, 6> ControllerEmulator::Clock() const
{
    std::lock_guard lock(mutex_);
    return clock_;
}

void ControllerEmulator::SetTelegram(std::uint16_t houseCode, std::uint8_t address,
                                     std::uint8_t commandByte)
{
    std::lock_guard lock(mutex_);
    telegramHouse_ = houseCode;
    telegramAddress_ = address;
    telegramCommand_ = commandByte;
}

void ControllerEmulator::SetTelegramDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    telegramDelay_ = delay;
}

void ControllerEmulator::SetLateDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    lateDelay_ = delay;
}

void ControllerEmulator::SetNoiseTime(std::chrono::milliseconds duration)
{
    std::lock_guard lock(mutex_);
    noiseTime_ = duration;
}

void ControllerEmulator::SetPaced(bool paced)
{
    std::lock_guard lock(mutex_);
    paced_ = paced;
}

void ControllerEmulator::SetFault(char letter, Fault fault, int nth)
{
    std::lock_guard lock(mutex_);
    faults_[{letter, nth}] = fault;
}

std::vector<std::vector<std::uint8_t>> ControllerEmulator::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string ControllerEmulator::Letters() const
{
    std::lock_guard lock(mutex_);
    std::string letters;
    for (const auto& request : requests_) {
        letters += request.empty() ? '?' : static_cast<char>(request.front());
    }
    return letters;
}

int ControllerEmulator::BadRequests() const
{
    std::lock_guard lock(mutex_);
    return badRequests_;
}

bool ControllerEmulator::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool ControllerEmulator::HungUp() const
{
    std::lock_guard lock(mutex_);
    return hungUp_;
}

std::uint64_t ControllerEmulator::BytesIn() const
{
    std::lock_guard lock(mutex_);
    return bytesIn_;
}

std::uint64_t ControllerEmulator::BytesOut() const
{
    std::lock_guard lock(mutex_);
    return bytesOut_;
}

// Waits until the time or until stopped; false when stopped.
bool ControllerEmulator::WaitFor(Clock::time_point until)
{
    if (until - Clock::now() < std::chrono::milliseconds(2)) {
        SleepUntil(until);
        return !stop_;
    }
    std::unique_lock lock(mutex_);
    return !changed_.wait_until(lock, until, [this] { return stop_.load(); });
}

// Reads what the line holds into the inbox, waiting at most timeoutNs for it to come.
// false when the line is closed.
bool ControllerEmulator::ReadLine(int timeoutNs)
{
    if (pty_.Master() < 0) {
        return false;
    }
    pollfd entry{pty_.Master(), POLLIN, 0};
    const timespec wait{timeoutNs / 1'000'000'000, timeoutNs % 1'000'000'000};
    if (::ppoll(&entry, 1, &wait, nullptr) <= 0) {
        return true;
    }
    std::uint8_t chunk[512];
    const ssize_t n = ::read(pty_.Master(), chunk, sizeof chunk);
    const auto seen = Clock::now();
    for (ssize_t i = 0; i < n; ++i) {
        inbox_.emplace_back(chunk[i], seen);
    }
    return true;
}

// Waits for the line's time while still taking in bytes, so that their arrival is seen when
// it happens and not only when the inbox runs dry.
bool ControllerEmulator::WaitLine(Clock::time_point until)
{
    for (auto now = Clock::now(); now < until && !stop_; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
        if (!ReadLine(static_cast<int>(std::min<long long>(left, 20'000'000)))) {
            return false;
        }
    }
    return !stop_;
}

bool ControllerEmulator::TakeByte(std::uint8_t& byte)
{
    while (inbox_.empty()) {
        if (stop_ || !ReadLine(static_cast<int>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(kPollSlice).count()))) {
            return false;
        }
    }
    const auto [value, arrival] = inbox_.front();
    inbox_.pop_front();
    byte = value;
    bool paced = false;
    {
        std::lock_guard lock(mutex_);
        ++bytesIn_;
        paced = paced_;
    }
    if (paced) {
        // A byte is in once its ten bits have passed after the one before it.
        lineIn_ = std::max(lineIn_, arrival) + kByteTime;
        return WaitLine(lineIn_);
    }
    return true;
}

void ControllerEmulator::SendBytes(const std::vector<std::uint8_t>& wire)
{
    bool paced = false;
    {
        std::lock_guard lock(mutex_);
        paced = paced_;
    }
    std::size_t sent = 0;
    while (sent < wire.size() && !stop_ && pty_.Master() >= 0) {
        std::size_t chunk = wire.size() - sent;
        if (paced) {
            lineOut_ = std::max(lineOut_, Clock::now()) + kByteTime;
            if (!WaitFor(lineOut_)) {
                return;
            }
            chunk = 1;
        }
        const ssize_t n = ::write(pty_.Master(), wire.data() + sent, chunk);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            std::lock_guard lock(mutex_);
            bytesOut_ += static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd entry{pty_.Master(), POLLOUT, 0};
            ::poll(&entry, 1, static_cast<int>(kPollSlice.count()));
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// A disturbed line: bytes at line speed, none of them a start byte, so no frame ever begins.
void ControllerEmulator::SendNoise()
{
    std::chrono::milliseconds duration{};
    {
        std::lock_guard lock(mutex_);
        duration = noiseTime_;
    }
    const auto start = Clock::now();
    const auto end = start + duration;
    std::uint64_t sent = 0;
    std::vector<std::uint8_t> chunk;
    for (auto now = start; now < end && pty_.Master() >= 0; now = Clock::now()) {
        const auto due = static_cast<std::uint64_t>((now - start) / kByteTime) + 1;
        chunk.clear();
        for (; sent < due; ++sent) {
            chunk.push_back(static_cast<std::uint8_t>(0x55 ^ ((sent & 0x0F) << 4)));
        }
        SendBytes(chunk);
        if (!WaitFor(std::min(end, now + std::chrono::milliseconds(1)))) {
            return;
        }
    }
}

// Until the product has read what was sent, so that a hang-up comes after those bytes (a
// hang-up drops what is unread). The bytes reach the slave's queue a moment after the write,
// so its emptiness counts only once that moment has surely passed.
void ControllerEmulator::WaitUntilRead()
{
    const auto landed = Clock::now() + std::chrono::milliseconds(20);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int pending = 0;
    while (!stop_ && Clock::now() < deadline) {
        if (Clock::now() >= landed &&
            (::ioctl(pty_.Slave(), FIONREAD, &pending) != 0 || pending == 0)) {
            return;
        }
        if (!WaitFor(Clock::now() + std::chrono::milliseconds(1))) {
            return;
        }
    }
}

// Marked first: the product sees the hang-up as soon as the line closes.
void ControllerEmulator::HangUpLine()
{
    {
        std::lock_guard lock(mutex_);
        hungUp_ = true;
    }
    pty_.Close();
}

Fault ControllerEmulator::TakeFault(char letter)
{
    std::lock_guard lock(mutex_);
    const int nth = ++seen_[letter];
    const auto found = faults_.find({letter, nth});
    return found == faults_.end() ? Fault::None : found->second;
}

void ControllerEmulator::Reply(std::vector<std::uint8_t> payload, Fault fault)
{
    switch (fault) {
    case Fault::None:
        SendBytes(EncodeFrame(payload));
        break;
    case Fault::Silent:
        break;
    case Fault::WrongLetter:
        payload.front() = payload.front() == 0x06 ? 'T' : static_cast<std::uint8_t>(payload.front() ^ 0x20);
        SendBytes(EncodeFrame(payload));
        break;
    case Fault::BreakOff:
        SendBytes(EncodeFramePrefix(payload));
        break;
    case Fault::BadChecksum:
        SendBytes(EncodeFrame(payload, 1));
        break;
    case Fault::TooLong:
        payload.resize(kTooLongPayload, 0x00);
        SendBytes(EncodeFrame(payload));
        break;
    case Fault::Late: {
        std::chrono::milliseconds delay{};
        {
            std::lock_guard lock(mutex_);
            delay = lateDelay_;
        }
        if (WaitFor(Clock::now() + delay)) {
            SendBytes(EncodeFrame(payload));
        }
        break;
    }
    case Fault::HangUp:
        SendBytes(EncodeFramePrefix(payload));
        WaitUntilRead();
        HangUpLine();
        break;
    case Fault::Noise:
        SendNoise();
        if (!stop_) {
            SendBytes(EncodeFrame(payload));
        }
        break;
    }
}

void ControllerEmulator::Answer(const std::vector<std::uint8_t>& request)
{
    const char letter = static_cast<char>(request.front());
    std::vector<std::uint8_t> reply;
    {
        std::lock_guard lock(mutex_);
        switch (letter) {
        case 'T':
            if (request.size() >= 7) {
                std::copy(request.begin() + 1, request.begin() + 7, clock_.begin());
            }
            reply = {0x06};
            break;
        case 'D':
        case 'E':
        case 'S':
        case 'A':
            reply = {static_cast<std::uint8_t>(letter)};
            break;
        case 'F':
            reply = {'F', static_cast<std::uint8_t>(version_ >> 8),
                     static_cast<std::uint8_t>(version_ & 0xFF)};
            break;
        case 't':
            reply = {'t'};
            reply.insert(reply.end(), clock_.begin(), clock_.end());
            break;
        default:
            return;  // the controller does not answer what it does not know
        }
    }
    Reply(reply, TakeFault(letter));
    if (letter != 'A' || pty_.Master() < 0) {
        return;
    }
    std::chrono::milliseconds delay{};
    std::vector<std::uint8_t> telegram;
    {
        std::lock_guard lock(mutex_);
        delay = telegramDelay_;
        telegram = {'a', static_cast<std::uint8_t>(telegramHouse_ >> 8),
                    static_cast<std::uint8_t>(telegramHouse_ & 0xFF), telegramAddress_,
                    telegramCommand_};
    }
    if (WaitFor(Clock::now() + delay)) {
        Reply(telegram, TakeFault('a'));
    }
}

void ControllerEmulator::Run()
{
    // Pacing needs wake-ups close to the 87 µs of a byte.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::uint8_t byte = 0;
    while (TakeByte(byte)) {
        if (byte != 0x02) {
            continue;
        }
        std::vector<std::uint8_t> wire{0x02};
        // One byte of the frame, unescaped; the checksum covers the bytes as sent.
        auto next = [&](std::uint8_t& value, bool counted) {
            if (!TakeByte(value)) {
                return false;
            }
            if (value == 0x10) {
                if (counted) {
                    wire.push_back(value);
                }
                if (!TakeByte(value)) {
                    return false;
                }
                if (counted) {
                    wire.push_back(value);
                }
                value &= 0x7F;
            } else if (counted) {
                wire.push_back(value);
            }
            return true;
        };
        std::uint8_t header = 0;
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!next(header, true) || !next(low, true) || !next(high, true)) {
            return;
        }
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(low | high << 8));
        for (auto& value : payload) {
            if (!next(value, true)) {
                return;
            }
        }
        if (!next(low, false) || !next(high, false)) {
            return;
        }
        if (payload.empty() || static_cast<std::uint16_t>(low | high << 8) != WireChecksum(wire)) {
            std::lock_guard lock(mutex_);
            ++badRequests_;
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(payload);
        }
        changed_.notify_all();
        Answer(payload);
        if (pty_.Master() < 0) {
            return;
        }
    }
}

}  // namespace korvo::testsupport
