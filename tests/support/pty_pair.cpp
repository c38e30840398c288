/*
 * Opens a pseudo-terminal master, unlocks it, opens its slave by name and sets the slave to raw
 * mode. A failure at any step closes whatever was opened and throws.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace korvo::testsupport {

PtyPair::PtyPair() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    std::array<char, 128> name{};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name.data(), name.size()) != 0) {
        Close();
        throw std::runtime_error("no pseudo-terminal available");
    }
    m_path = name.data();
    // The slave is opened here too, so the master never reads a hang-up while the product has the
    // line closed.
    m_slave = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &raw) != 0) {
        Close();
        throw std::runtime_error("pseudo-terminal slave cannot be opened");
    }
    // No echo and no line discipline before the product opens the line.
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
}

PtyPair::~PtyPair() { Close(); }

// Each descriptor is set to -1 once closed, so a second call, for example from the destructor
// after a hang-up, does nothing.
void PtyPair::Close() {
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
}

}  // namespace korvo::testsupport
