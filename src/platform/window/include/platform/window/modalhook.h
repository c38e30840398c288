#pragma once

#include <string>

#include "base/scopedoverride.h"

namespace korvo::window {

class Dialog;
class Wnd;

struct MessageBoxCall {
    std::string text;     // code page 1252
    std::string path;     // a file's path on a line of its own below the text, as the file
                          // system names it (not code page 1252); "" for none
    std::string caption;  // after the application title was put in for a missing one
    unsigned type = 0;    // MB_ buttons | MB_ICON
    const Wnd* owner = nullptr;
};

// Stands in for the person in tests: answers every message box and plays every modal dialog.
class ModalHook {
public:
    virtual ~ModalHook() = default;
    // The button the person presses.
    virtual int OnMessageBox(const MessageBoxCall& call) = 0;
    // The dialog is created, initialised and shown; the hook acts on it and should end it.
    // A dialog left running gives DoModal the result -1.
    virtual void OnModal(Dialog& dialog) = 0;
    // The window was just painted on the screen by UpdateWindow.
    virtual void OnUpdateWindow(const Wnd& wnd) { (void)wnd; }
};

ModalHook* InstalledModalHook();

class ScopedModalHook : public base::ScopedOverride<ModalHook*> {
public:
    explicit ScopedModalHook(ModalHook& hook);
};

}  // namespace korvo::window
