#pragma once

#include "platform/window/wnd.h"

namespace korvo::window {

// An edit field. It holds code page 1252 text only and gives back the bytes that program code
// set, and of them what the user kept, unchanged; a line end that the user types in a
// multi-line field reads as CR LF. A change typed by the user sends EN_CHANGE to the parent.
class Edit : public Wnd {
public:
    // The most bytes the field takes from the user (a typed line end counts two); what the
    // code page cannot hold is dropped before the limit counts. Program code may set longer
    // texts.
    void SetLimitText(int limit);
    int GetLimitText() const;
};

}  // namespace korvo::window
