#pragma once

namespace korvo::window {

// The widget property that holds the command of a menu entry or toolbar button.
inline constexpr const char* kCommandProperty = "korvoCommand";

}  // namespace korvo::window
