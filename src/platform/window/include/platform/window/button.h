#pragma once

#include "platform/window/wnd.h"

namespace korvo::window {

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Push button, check box, radio button. A click by the user sends BN_CLICKED to the parent.
class Button : public Wnd {
public:
    void SetCheck(int state);
    int GetCheck() const;
};

}  // namespace korvo::window
