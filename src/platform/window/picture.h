#pragma once

#include <string>

namespace korvo::window {

class Wnd;

// Saves what a window shows as a PNG file, without a screen. A top-level window gets a plain
// title bar with its caption above its client area. False when nothing could be saved.
bool SaveWindowPicture(const Wnd& wnd, const std::string& path);

}  // namespace korvo::window
