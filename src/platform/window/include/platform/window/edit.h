#pragma once

#include "platform/window/wnd.h"

namespace korvo::window {

// An edit field. It holds code page 1252 text only; a multi-line field reads its line ends
// as CR LF. A change typed by the user sends EN_CHANGE to the parent.
class Edit : public Wnd {
public:
    // The most characters the user can enter (a line end counts two); program code may set
    // longer texts.
    void SetLimitText(int limit);
    int GetLimitText() const;
};

}  // namespace korvo::window
