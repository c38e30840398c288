#pragma once

#include <string>
#include <vector>

#include "link/bridgelibrary.h"
#include "platform/bridge/devicelist.h"
#include "platform/bridge/linuxbridge.h"

namespace korvo::testsupport {

class ControllerEmulator;

// A device entry that names `node` with the controller's identification strings.
bridge::DeviceInfo ControllerDevice(const std::string& node);

// Installs, while it lives, the real Linux bridge library (termios I/O) over a fixed device
// list instead of libudev, and puts the previous library back at the end.
//
//   testsupport::ControllerEmulator controller;
//   testsupport::PtyBridge bridge(controller);   // one device: the emulator's line
//   link::ComCP2102 port;
//   ASSERT_TRUE(port.OpenDevice());              // finds and opens the pseudo-terminal
//
// Destroy it before the emulator (declare it after) so no port outlives the line.
class PtyBridge {
public:
    explicit PtyBridge(const ControllerEmulator& controller);
    explicit PtyBridge(std::vector<bridge::DeviceInfo> devices);
    PtyBridge(const PtyBridge&) = delete;
    PtyBridge& operator=(const PtyBridge&) = delete;

    bridge::LinuxBridge& Library() { return m_library; }

private:
    bridge::LinuxBridge m_library;
    link::ScopedBridge m_installed;
};

}  // namespace korvo::testsupport
