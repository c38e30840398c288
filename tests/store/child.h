#pragma once

// A forked child that runs part of a test as another user, or with its own limits, and reports
// back through a pipe.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include "support/capabilities.h"

namespace korvo::store::testing {

inline bool CanSwitchUser() { return ::getuid() == 0 && ::getpwnam("nobody") != nullptr; }

// The kernel refuses to link another user's file that the caller may not read and write.
inline bool HardLinksProtected() {
    std::ifstream in("/proc/sys/fs/protected_hardlinks");
    int on = 0;
    return in >> on && on == 1;
}

struct ChildOptions {
    bool asNobody = false;
    // Root that may link, read and write only what an owner may (as under protected hard links).
    bool withoutOwnerRights = false;
    rlim_t sizeLimit = RLIM_INFINITY;
    // Off: a write past the size limit ends the child with SIGXFSZ, as it would the program.
    bool ignoreSizeSignal = true;
};

struct ChildResult {
    std::string report;
    int status = 0;
    bool Exited() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs `body` in a forked child and returns what it reported and how it ended.
inline ChildResult RunInChild(const ChildOptions& options,
                              const std::function<std::string()>& body) {
    ChildResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe";
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (options.ignoreSizeSignal) std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = options.sizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (options.asNobody) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(2);
        }
        // The child has one thread, so the whole child goes without them.
        testsupport::ScopedWithoutCapabilities owner(
            options.withoutOwnerRights ? std::initializer_list<int>{CAP_FOWNER, CAP_DAC_OVERRIDE}
                                       : std::initializer_list<int>{});
        if (options.withoutOwnerRights && !owner.Dropped()) ::_exit(4);
        const std::string report = body();
        const bool written = ::write(pipeFds[1], report.data(), report.size()) ==
                             static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    char chunk[512];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        result.report.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    ::waitpid(child, &result.status, 0);
    return result;
}

}  // namespace korvo::store::testing
