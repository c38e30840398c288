#pragma once

#include "link/comcp2102.h"
#include "link/comprotocol.h"
#include "platform/window/wnd.h"

namespace korvo::ui {

// Opens the controller's bridge on `port` and attaches `codec` for one command. When the
// bridge cannot be opened, `owner` shows "Zugriffsfehler" and the command sends nothing.
bool OpenController(const window::Wnd& owner, link::ComCP2102& port, link::ComProtocol& codec);

}  // namespace korvo::ui
