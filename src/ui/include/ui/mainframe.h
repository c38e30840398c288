#pragma once

#include <functional>

#include "platform/window/framewnd.h"
#include "ui/korvozantview.h"

namespace korvo::ui {

// The fixed-size main window: menu 128, toolbar 128, Ctrl+N, and the view inside.
class CMainFrame : public window::FrameWnd {
public:
    // Commands that the view does not handle go to the application.
    explicit CMainFrame(std::function<bool(int)> appCommands);
    ~CMainFrame() override;

    // Creates the window with its menu, shortcut and icon, then the view and the toolbar.
    bool LoadFrame();

    CKorvoZantView& View() { return m_view; }

    bool OnCommand(int id, int code) override;

private:
    int OnCreate();

    std::function<bool(int)> m_appCommands;
    CKorvoZantView m_view;
};

}  // namespace korvo::ui
