#pragma once

#include <span>

#include "platform/window/templates.h"

namespace korvo::res {

// Menu 128, toolbar 128 and accelerators 128 of the main window.
std::span<const window::MenuEntry> MainMenu();
const window::ToolbarTemplate& MainToolbar();
std::span<const window::Accelerator> MainAccelerators();

// Icon 128 as an XPM picture.
const char* const* AppIconXpm();

}  // namespace korvo::res
