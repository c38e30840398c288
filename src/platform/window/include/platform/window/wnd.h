#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/geometry.h"
#include "platform/window/winconst.h"

namespace korvo::window {

namespace detail {
struct Access;
}

// A window: a frame, a view, a dialog or a control. Children are addressed by their id.
// Texts are code page 1252. Values set by code raise no notification; only what the user does
// reaches OnCommand and OnNotify of the window that created the control.
class Wnd {
public:
    Wnd();
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    bool IsWindow() const;
    int GetDlgCtrlID() const;
    Wnd* GetParent() const;
    Wnd* GetDlgItem(int id) const;
    // The child `id` as the control class it was built as, or nullptr.
    template <class Control>
    Control* GetDlgItem(int id) const {
        return dynamic_cast<Control*>(GetDlgItem(id));
    }

    void SetWindowText(std::string_view text);
    std::string GetWindowText() const;
    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, std::uint32_t value, bool isSigned = true);
    // See ParseDlgItemInt for the rule.
    std::uint32_t GetDlgItemInt(int id, bool* ok = nullptr, bool isSigned = true) const;
    // The name a screen reader announces the window by, for one that shows no text naming it.
    void SetAccessibleName(std::string_view name);

    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    void ShowWindow(bool show);
    // The window's own visible style, whatever its parents show.
    bool IsWindowVisible() const;
    void SetFocus();
    // Whether the window holds the focus within its top-level window.
    bool HasFocus() const;
    // Paints what changed at once, before the thread goes on (and perhaps blocks).
    void UpdateWindow();
    void MoveWindow(const Rect& rect);
    Rect GetWindowRect() const;  // relative to the parent
    Size GetClientSize() const;

    // A message box owned by this window; a null caption gives the application title.
    int MessageBox(std::string_view text, const char* caption = nullptr,
                   unsigned type = MB_OK) const;

    // Notifications from child controls; true when handled.
    virtual bool OnCommand(int id, int code);
    virtual bool OnNotify(int id, int code, int item);

protected:
    // Deletes the children it owns and the widget.
    void DestroyWindow();

private:
    friend struct detail::Access;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace korvo::window
