#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "appfixture.h"
#include "store/clock.h"
#include "support/controller_emulator.h"
#include "support/pty_bridge.h"

namespace korvo::uitest {

// The program with the controller emulator on a pseudo-terminal as its bridge, or with no
// controller at all, and the clock at 14:30:40 today.
class DeviceTest : public AppTest {
protected:
    void AttachController() {
        controller.emplace();
        bridge.emplace(*controller);
    }
    void NoController() { bridge.emplace(std::vector<bridge::DeviceInfo>{}); }

    void TearDown() override { app.reset(); }

    const std::time_t now = LocalTimeToday(14, 30, 40);
    store::ScopedClock clock{[this] { return now; }};
    std::optional<testsupport::ControllerEmulator> controller;
    std::optional<testsupport::PtyBridge> bridge;
};

}  // namespace korvo::uitest
