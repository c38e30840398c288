#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/pty_pair.h"

namespace korvo::testsupport {

// How the emulator answers one request.
enum class Fault {
    None,
    Silent,       // reads the request and answers nothing
    WrongLetter,  // 'T' is answered with 'T' instead of 0x06, every other letter in the other case
    BreakOff,     // sends its reply up to the first payload byte, then nothing more
    BadChecksum,  // the reply's checksum is off by one
    TooLong,      // the reply carries 46 payload bytes, more than any reply may
    Late,         // waits LateDelay before it answers
    HangUp,       // sends its reply up to the first payload byte, lets it be read, then hangs up
    Noise,        // sends bytes without a start byte at line speed for NoiseTime, then its reply
    Trickle,      // waits LateDelay, then sends its reply a byte per TrickleGap, as USB hands it on
};

// Plays the controller on the master side of a pseudo-terminal, in a thread of its own.
//
//   testsupport::ControllerEmulator controller;       // the line is up and answering
//   controller.SetFirmwareVersion(102);               // configure before or while it runs
//   controller.SetFault('E', testsupport::Fault::Silent);
//   testsupport::PtyBridge bridge(controller);        // pty_bridge.h: the real bridge library,
//                                                     // listing this line as the controller
//   ... product code: ComCP2102::OpenDevice, SendTime, TransferMacros, Close ...
//   controller.Requests();                            // the request payloads received
//
// Requests are recorded when their frame is complete, before the reply goes out, so a test
// that has seen the product call return can read them at once; WaitForRequests serves tests
// that run the product code in another thread.
class ControllerEmulator {
public:
    ControllerEmulator();
    ~ControllerEmulator();  // stops the thread and closes the line
    ControllerEmulator(const ControllerEmulator&) = delete;
    ControllerEmulator& operator=(const ControllerEmulator&) = delete;

    // The pseudo-terminal's slave: the device node the bridge library opens.
    const std::string& DevicePath() const;

    // Answer of 'F'.
    void SetFirmwareVersion(std::uint16_t version);
    // Answer of 't': day, month, year, hour, minute, second as BCD bytes. 'T' sets it too.
    void SetClock(const std::array<std::uint8_t, 6>& bcd);
    std::array<std::uint8_t, 6> Clock() const;
    // The telegram 'a' sent after the 'A' reply, and the delay before it (default 50 ms).
    void SetTelegram(std::uint16_t houseCode, std::uint8_t address, std::uint8_t commandByte);
    void SetTelegramDelay(std::chrono::milliseconds delay);
    // Delay of Fault::Late and Fault::Trickle (default 700 ms, past the 500 ms reply time-out
    // of 'E').
    void SetLateDelay(std::chrono::milliseconds delay);
    // Time between the bytes of Fault::Trickle (default 10 ms).
    void SetTrickleGap(std::chrono::milliseconds gap);
    // Duration of Fault::Noise (default 5 s, past the reply time-outs that tests wait for).
    void SetNoiseTime(std::chrono::milliseconds duration);
    // Pace the line at 115200 baud: the n-th byte of a run in either direction is taken in or
    // sent out no earlier than n × 10 bits after the run began.
    void SetPaced(bool paced);

    // Misbehave on the nth request (counted from 1) whose command letter is `letter`; the
    // telegram counts as letter 'a', answered after the nth 'A'.
    void SetFault(char letter, Fault fault, int nth = 1);

    // Payloads of the requests whose checksum was right, in order of arrival.
    std::vector<std::vector<std::uint8_t>> Requests() const;
    // The letters of those requests, e.g. "TDDE".
    std::string Letters() const;
    // Frames that arrived with a wrong checksum (they are not answered).
    int BadRequests() const;
    // Waits until `count` requests were recorded or the time-out passed.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // Whether the line was hung up by Fault::HangUp.
    bool HungUp() const;

    // Bytes on the wire so far, in each direction.
    std::uint64_t BytesIn() const;
    std::uint64_t BytesOut() const;

private:
    void Run();
    bool TakeByte(std::uint8_t& byte);
    bool ReadLine(int timeoutNs);
    bool WaitLine(std::chrono::steady_clock::time_point until);
    bool WaitFor(std::chrono::steady_clock::time_point until);
    void SendBytes(const std::vector<std::uint8_t>& wire);
    void SendNoise();
    void SendTrickle(const std::vector<std::uint8_t>& wire);
    void Answer(const std::vector<std::uint8_t>& payload);
    Fault TakeFault(char letter);
    void Reply(std::vector<std::uint8_t> payload, Fault fault);
    void WaitUntilRead();
    void HangUpLine();

    PtyPair m_pty;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::atomic<bool> m_stop{false};

    std::uint16_t m_version = 0;
    std::array<std::uint8_t, 6> m_clock{};
    std::uint16_t m_telegramHouse = 0;
    std::uint8_t m_telegramAddress = 0;
    std::uint8_t m_telegramCommand = 0;
    std::chrono::milliseconds m_telegramDelay{50};
    std::chrono::milliseconds m_lateDelay{700};
    std::chrono::milliseconds m_noiseTime{5000};
    std::chrono::milliseconds m_trickleGap{10};
    bool m_paced = false;
    std::map<std::pair<char, int>, Fault> m_faults;
    std::map<char, int> m_seen;

    std::vector<std::vector<std::uint8_t>> m_requests;
    int m_badRequests = 0;
    bool m_hungUp = false;
    std::uint64_t m_bytesIn = 0;
    std::uint64_t m_bytesOut = 0;

    // Receive side, owned by the thread: bytes read with the time they were seen.
    std::deque<std::pair<std::uint8_t, std::chrono::steady_clock::time_point>> m_inbox;
    std::chrono::steady_clock::time_point m_lineIn{};
    std::chrono::steady_clock::time_point m_lineOut{};
};

}  // namespace korvo::testsupport
