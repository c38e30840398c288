#pragma once

#include <span>

#include "platform/window/templates.h"

namespace korvo::window {

// The line of the template that names control `index` for a screen reader: the static text
// that stands beside it (left of its first line, or above it) inside the same group box, the
// nearest one; without one, the group box that frames it. -1 for a control that names itself
// (buttons, check boxes) or that nothing names.
int NamingControl(std::span<const ControlTemplate> controls, std::size_t index);

}  // namespace korvo::window
