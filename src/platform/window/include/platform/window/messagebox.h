#pragma once

#include <string>
#include <string_view>

#include "platform/window/winconst.h"

namespace korvo::window {

class Wnd;

// The caption of every box that names none.
void SetAppTitle(std::string_view title);
const std::string& AppTitle();

// A modal box with the icon and buttons of `type`, owned by `owner`; without one, by the
// modal dialog that runs or else the main window.
// Returns the button pressed (IDOK, IDCANCEL, IDYES, ...).
int MessageBox(const Wnd* owner, std::string_view text, const char* caption, unsigned type);
// The same box with `path` on a line of its own below the text, shown as the file system names
// it rather than through the code page.
int MessageBoxWithPath(const Wnd* owner, std::string_view text, std::string_view path,
                       const char* caption, unsigned type);

// A box without an owner of its own, captioned with the application title; a plain OK box
// without an icon gets the exclamation icon.
int AfxMessageBox(std::string_view text, unsigned type = MB_OK);

}  // namespace korvo::window
