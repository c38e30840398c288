#pragma once

#include <span>

#include "platform/window/templates.h"

namespace korvo::res {

// The dialog template of `id`; every id of resource.h's dialogs has one.
const window::DialogTemplate& DialogTemplate(int id);
std::span<const window::DialogTemplate> AllDialogTemplates();

}  // namespace korvo::res
