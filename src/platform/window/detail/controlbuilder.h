#pragma once

#include <memory>

#include "platform/window/dialogunits.h"
#include "platform/window/templates.h"

class QWidget;

namespace korvo::window {

class Wnd;

// Creates the control of one template line inside the dialog's widget.
std::unique_ptr<Wnd> BuildControl(const ControlTemplate& control, QWidget* dialogWidget,
                                  Wnd& dialog, BaseUnits base);

}  // namespace korvo::window
