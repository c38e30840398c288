#pragma once

#include "platform/window/wnd.h"

namespace korvo::window {

class FrameWnd;

// The child window that fills the main frame's client area.
class View : public Wnd {
public:
    View();
    ~View() override;

    // Creates the window inside the frame, then runs OnCreate; false when OnCreate fails.
    bool Create(FrameWnd& frame);

protected:
    // -1 abandons the window.
    virtual int OnCreate();
    virtual void OnSize(int cx, int cy);

private:
    class Widget;  // the Qt widget, which hands its resizing to OnSize
};

}  // namespace korvo::window
