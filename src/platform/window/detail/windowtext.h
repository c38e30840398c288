#pragma once

#include <string>
#include <string_view>

namespace korvo::window {

// How a control's widget shows the code page 1252 text that program code sets, and what it
// gives back. Wnd::SetWindowText blocks the widget's signals around the call, so a change made
// by program code tells nobody; a widget without this shows the text as its window title.
class WindowText {
public:
    virtual void SetWindowText(std::string_view text) = 0;
    virtual std::string GetWindowText() const = 0;

protected:
    ~WindowText() = default;
};

}  // namespace korvo::window
