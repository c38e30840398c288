/*
 * Builds device entries with the controller's identification strings, and a PtyBridge that
 * installs a LinuxBridge over a fixed list of them.
 */
#include "support/pty_bridge.h"

#include <utility>

#include "link/comcp2102.h"
#include "support/controller_emulator.h"

namespace korvo::testsupport {

bridge::DeviceInfo ControllerDevice(const std::string& node) {
    return {node, link::kControllerDescription, link::kControllerVendorId,
            link::kControllerProductId};
}

PtyBridge::PtyBridge(const ControllerEmulator& controller)
    : PtyBridge(std::vector<bridge::DeviceInfo>{ControllerDevice(controller.DevicePath())}) {}

PtyBridge::PtyBridge(std::vector<bridge::DeviceInfo> devices)
    : m_library([list = std::move(devices)] { return list; }), m_installed(m_library) {}

}  // namespace korvo::testsupport
