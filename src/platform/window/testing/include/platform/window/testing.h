#pragma once

// What tests and the picture tool look at in the layer's windows; not part of the program.
#include <string>
#include <vector>

#include "platform/window/framewnd.h"
#include "platform/window/geometry.h"
#include "platform/window/wnd.h"

class QWidget;

namespace korvo::window {

// The widget behind a window, or nullptr when it has none (yet).
QWidget* NativeWidget(const Wnd& wnd);

// Saves what a window shows as a PNG file, without a screen. A top-level window gets a plain
// title bar with its caption above its client area. False when nothing could be saved.
bool SaveWindowPicture(const Wnd& wnd, const std::string& path);
// The same for a widget of the toolkit's own, such as a message box while it runs.
bool SaveWidgetPicture(QWidget* widget, const std::string& path);

struct MenuItemInfo {
    std::string text;  // code page 1252, with its '&'
    int id = 0;        // 0 for a popup or a separator
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuItemInfo> items;
};

struct ToolItemInfo {
    int id = 0;                  // 0 for a separator
    std::string tooltip;         // code page 1252
    std::string accessibleName;  // code page 1252
    Size button;
    Size image;
};

std::vector<MenuItemInfo> MenuItems(const FrameWnd& frame);
std::vector<ToolItemInfo> ToolbarItems(const FrameWnd& frame);
std::vector<std::string> Shortcuts(const FrameWnd& frame);  // e.g. "Ctrl+N"
Size OuterSize(const FrameWnd& frame);
bool IsFixedSize(const FrameWnd& frame);
bool HasMaximizeBox(const FrameWnd& frame);
bool HasMinimizeBox(const FrameWnd& frame);
bool HasStatusBar(const FrameWnd& frame);
bool HasWindowIcon(const FrameWnd& frame);

}  // namespace korvo::window
