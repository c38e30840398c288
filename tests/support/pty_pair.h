#pragma once

#include <string>

namespace korvo::testsupport {

// A pseudo-terminal pair in raw mode. The slave stays open here as well, so that the master
// never reads a hang-up while the product has the line closed.
class PtyPair {
public:
    PtyPair();  // throws std::runtime_error when the system has no pseudo-terminals
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return m_master; }
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_path; }
    // Closes both ends: whoever has the slave open sees a hang-up.
    void Close();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

}  // namespace korvo::testsupport
