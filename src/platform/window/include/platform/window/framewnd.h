#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/window/geometry.h"
#include "platform/window/templates.h"
#include "platform/window/wnd.h"

namespace korvo::window {

// The top-level main window with menu, toolbar and keyboard shortcuts. Every command of them
// reaches OnCommand(id, 0).
class FrameWnd : public Wnd {
public:
    FrameWnd();
    ~FrameWnd() override;

    // A window of a fixed outer size (frame included) with caption, system menu and minimize
    // box: no sizing border, no maximize box.
    bool Create(std::string_view caption, Size outerSize);
    bool LoadMenu(std::span<const MenuEntry> menu);
    // tooltip(id): the tip of a command's button.
    bool CreateToolBar(const ToolbarTemplate& toolbar,
                       const std::function<std::string(int)>& tooltip);
    void LoadAccelerators(std::span<const Accelerator> accelerators);
    // The child window that fills the client area below the toolbar.
    void SetView(Wnd& view);

    void Show();
    void Close();

    // Presses a command as its menu entry does.
    void SendCommand(int id);

private:
    Size m_outer;
};

}  // namespace korvo::window
