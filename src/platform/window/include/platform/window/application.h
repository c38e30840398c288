#pragma once

#include <memory>

namespace korvo::window {

class FrameWnd;
class Wnd;

// The process's one window application: the toolkit, the dialog font as the default font,
// the event loop and the main window.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int Run();

    // The application icon, an XPM picture; windows and the information dialog show it.
    static void SetIcon(const char* const* xpm);

    static void SetMainWnd(FrameWnd* frame);
    static FrameWnd* MainWnd();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace korvo::window
