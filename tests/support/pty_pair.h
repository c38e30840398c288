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

    int Master() const { return master_; }
    int Slave() const { return slave_; }
    const std::string& SlavePath() const { return path_; }
    // Closes both ends: whoever has the slave open sees a hang-up.
    void Close();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

}  // namespace korvo::testsupport
