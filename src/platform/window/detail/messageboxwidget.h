#pragma once

// The Qt box behind MessageBox; shared with the picture tool, so that its pictures show the box
// the program shows.
#include <QMessageBox>
#include <utility>
#include <vector>

#include "platform/window/modalhook.h"

class QAbstractButton;

namespace korvo::window {

// Caption, text, icon and the buttons in Windows' order and wording, the first one the default.
// Returns each button with the result that pressing it gives.
std::vector<std::pair<QAbstractButton*, int>> SetUpMessageBox(QMessageBox& box,
                                                              const MessageBoxCall& call);

}  // namespace korvo::window
