#pragma once

// Root as an ordinary owner meets the file system: without the capabilities that let it read,
// write or link any file.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace korvo::testsupport {

// The calling thread lacks these capabilities in its effective set while the object lives.
// Capabilities belong to each thread, so the rest of the process keeps them.
class ScopedWithoutCapabilities {
public:
    explicit ScopedWithoutCapabilities(std::initializer_list<int> capabilities) {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (const int cap : capabilities)
            reduced[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~ScopedWithoutCapabilities() {
        if (m_dropped) ::syscall(SYS_capset, &m_header, m_saved);
    }
    ScopedWithoutCapabilities(const ScopedWithoutCapabilities&) = delete;
    ScopedWithoutCapabilities& operator=(const ScopedWithoutCapabilities&) = delete;

    bool Dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

}  // namespace korvo::testsupport
