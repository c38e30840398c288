#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/window/dialogunits.h"
#include "platform/window/templates.h"

class QWidget;

namespace korvo::window {

class Wnd;

// The widget property of a control that starts a group for the arrow keys.
inline constexpr const char* kGroupProperty = "korvoGroup";

// Creates the control of one template line inside the dialog's widget.
std::unique_ptr<Wnd> BuildControl(const ControlTemplate& control, QWidget* dialogWidget,
                                  Wnd& dialog, BaseUnits base);

// Names each built control for a screen reader by the label beside it (NamingControl); `built`
// holds the controls in template order.
void NameByLabels(std::span<const ControlTemplate> controls,
                  const std::vector<std::unique_ptr<Wnd>>& built);

}  // namespace korvo::window
