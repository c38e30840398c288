#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

namespace korvo::bridge {

// One open serial device: raw mode, exclusive, its old settings put back on close.
class TtyPort {
public:
    enum class Io { Ok, TimedOut, Gone };

    // Opens and takes the device; IsOpen tells whether it worked.
    explicit TtyPort(const std::string& node);
    ~TtyPort();
    TtyPort(const TtyPort&) = delete;
    TtyPort& operator=(const TtyPort&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    bool SetBaudRate(std::uint32_t baudRate);
    // dataBits 5..8, parity 0 none / 1 odd / 2 even, stopBits 0 one / 2 two.
    bool SetLineControl(int dataBits, int parity, int stopBits);
    bool SetFlowControl(bool hardware, bool xonXoff);
    bool Flush(bool transmit, bool receive);

    // Moves up to length bytes within timeoutMs in all; done tells how many.
    Io Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t timeoutMs,
            std::uint32_t& done);
    Io Write(const std::uint8_t* buffer, std::uint32_t length, std::uint32_t timeoutMs,
             std::uint32_t& done);

private:
    bool Apply(const termios& settings);

    int m_fd = -1;
    termios m_saved{};
    bool m_restore = false;
};

}  // namespace korvo::bridge
