/*
 * Opens a serial device for exclusive raw use and moves bytes through it within per-call
 * deadlines. The constructor takes an advisory lock and TIOCEXCL, saves the current terminal
 * settings, switches the line to raw non-blocking mode and discards stale bytes. The destructor
 * writes the saved settings back. Each Set method re-reads the current settings, changes only its
 * own flags and writes them back through Apply, so they combine in any order. Read and Write retry
 * the non-blocking calls and wait through WaitFor on one deadline fixed at entry, reporting Ok,
 * TimedOut or Gone along with the count moved.
 */
#include "platform/bridge/ttyport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace korvo::bridge {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` until the deadline; poll is repeated after a signal.
// Returns the revents, 0 when the deadline passed, -1 when poll itself fails.
int WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{fd, events, 0};
        // The remaining time is rounded up, so a 0.3 ms remainder waits 1 ms instead of spinning
        // with zero-timeout polls; a deadline already past polls once without waiting.
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready > 0) return entry.revents;
        if (ready < 0 && errno != EINTR) return -1;
        // A zero result before the deadline, and an EINTR failure, both loop again with the time
        // still left.
        if (ready == 0 && Clock::now() >= deadline) return 0;
    }
}

// Maps a numeric rate to its termios constant; a rate not in the table, such as 14400, returns
// false and leaves speed unchanged.
bool SpeedFor(std::uint32_t baudRate, speed_t& speed) {
    static constexpr struct {
        std::uint32_t rate;
        speed_t speed;
    } kSpeeds[] = {{300, B300},      {600, B600},       {1200, B1200},     {2400, B2400},
                   {4800, B4800},    {9600, B9600},     {19200, B19200},   {38400, B38400},
                   {57600, B57600},  {115200, B115200}, {230400, B230400}, {460800, B460800},
                   {921600, B921600}};
    for (const auto& entry : kSpeeds) {
        if (entry.rate == baudRate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

}  // namespace

TtyPort::TtyPort(const std::string& node) {
    m_fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) return;
    // TIOCEXCL does not hold against root; the lock does, for every program that asks for it.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(m_fd, TIOCEXCL) != 0 ||
        ::tcgetattr(m_fd, &m_saved) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_restore = true;
    termios raw = m_saved;
    ::cfmakeraw(&raw);
    // CLOCAL keeps I/O from depending on the modem lines, and CREAD enables the receiver.
    raw.c_cflag |= CLOCAL | CREAD;
    // Both zero make read return at once with whatever is buffered; Read and Write do their own
    // waiting through poll.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Closing the descriptor also releases the flock taken above.
    if (!Apply(raw)) {
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Bytes that came in before we opened belong to nobody's exchange.
    ::tcflush(m_fd, TCIOFLUSH);
}

TtyPort::~TtyPort() {
    if (m_fd < 0) return;
    if (m_restore) ::tcsetattr(m_fd, TCSANOW, &m_saved);
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
}

bool TtyPort::Apply(const termios& settings) { return ::tcsetattr(m_fd, TCSANOW, &settings) == 0; }

bool TtyPort::SetBaudRate(std::uint32_t baudRate) {
    speed_t speed = B0;
    termios settings{};
    // An unsupported rate is rejected before the device is touched.
    if (!SpeedFor(baudRate, speed) || ::tcgetattr(m_fd, &settings) != 0) return false;
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
    return Apply(settings);
}

bool TtyPort::SetLineControl(int dataBits, int parity, int stopBits) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    termios settings{};
    // Parity 0 is none, 1 odd and 2 even; stopBits 0 means one stop bit and 2 means two, and any
    // other value is refused.
    if (dataBits < 5 || dataBits > 8 || parity < 0 || parity > 2 ||
        (stopBits != 0 && stopBits != 2) || ::tcgetattr(m_fd, &settings) != 0)
        return false;
    // Clearing all four fields first keeps an earlier choice, such as odd parity, from surviving a
    // switch to none.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    // For example, 8 data bits give index 3, which is CS8.
    settings.c_cflag |= kSizes[dataBits - 5];
    if (parity != 0) {
        settings.c_cflag |= PARENB;
        if (parity == 1) settings.c_cflag |= PARODD;
    }
    if (stopBits == 2) settings.c_cflag |= CSTOPB;
    return Apply(settings);
}

bool TtyPort::SetFlowControl(bool hardware, bool xonXoff) {
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0) return false;
    // Both kinds are cleared first, so passing false twice turns flow control off; IXANY is
    // cleared here and never set.
    settings.c_cflag &= ~CRTSCTS;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (hardware) settings.c_cflag |= CRTSCTS;
    if (xonXoff) settings.c_iflag |= IXON | IXOFF;
    return Apply(settings);
}

bool TtyPort::Flush(bool transmit, bool receive) {
    if (!transmit && !receive) return true;
    const int queues = transmit && receive ? TCIOFLUSH : transmit ? TCOFLUSH : TCIFLUSH;
    return ::tcflush(m_fd, queues) == 0;
}

TtyPort::Io TtyPort::Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t timeoutMs,
                          std::uint32_t& done) {
    done = 0;
    // With timeoutMs 0 the call still makes one read attempt, then one zero-length poll that
    // returns TimedOut.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool polled = false;  // whether poll said readable since the last read
    while (done < length) {
        const ssize_t n = ::read(m_fd, buffer + done, length - done);
        if (n > 0) {
            done += static_cast<std::uint32_t>(n);
            // After data arrives the flag is reset, so the next empty read means "nothing yet"
            // rather than a hangup.
            polled = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Readable but nothing to read, or EIO: the device went away.
        if ((n == 0 && polled) || (n < 0 && errno != EAGAIN)) return Io::Gone;
        // For example, with length 4, three bytes arrive, then nothing comes until the deadline:
        // the result is TimedOut with done 3.
        const int events = WaitFor(m_fd, POLLIN, deadline);
        if (events == 0) return Io::TimedOut;
        if (events < 0 || (events & POLLNVAL) != 0) return Io::Gone;
        polled = true;
    }
    return Io::Ok;
}

TtyPort::Io TtyPort::Write(const std::uint8_t* buffer, std::uint32_t length,
                           std::uint32_t timeoutMs, std::uint32_t& done) {
    done = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (done < length) {
        // Accepted by the driver is enough: waiting for the wire costs a USB round trip.
        const ssize_t n = ::write(m_fd, buffer + done, length - done);
        if (n > 0) {
            done += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means the driver's queue is full, so the loop waits for room.
        if (n < 0 && errno != EAGAIN) return Io::Gone;
        const int events = WaitFor(m_fd, POLLOUT, deadline);
        if (events == 0) return Io::TimedOut;
        // Unlike Read, Write also treats POLLERR and POLLHUP as a lost device, because it has no
        // empty read that would reveal a hangup.
        if (events < 0 || (events & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Io::Gone;
    }
    return Io::Ok;
}

}  // namespace korvo::bridge
