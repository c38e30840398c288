#pragma once

#include <string>

namespace korvo::res {

// The text of string `id` (code page 1252), or nullptr.
const char* LoadString(int id);

// The part of a command's string behind the line feed: its tooltip.
std::string CommandTip(int id);
// The part of string 128 before the first line feed: the main window's title.
std::string MainWindowTitle();

}  // namespace korvo::res
