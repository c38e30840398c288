#include "ui/mainframe.h"

#include "res/mainframe.h"
#include "res/resource.h"
#include "res/strings.h"

namespace korvo::ui {

namespace {
// The outer size of the window, frame and caption included.
constexpr window::Size kFrameSize{868, 651};
}  // namespace

CMainFrame::CMainFrame(std::function<bool(int)> appCommands)
    : m_appCommands(std::move(appCommands)) {}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame() {
    if (!Create(res::MainWindowTitle(), kFrameSize)) return false;
    if (!LoadMenu(res::MainMenu())) return false;
    LoadAccelerators(res::MainAccelerators());
    return OnCreate() == 0;
}

int CMainFrame::OnCreate() {
    if (!m_view.Create(*this)) return -1;
    if (!CreateToolBar(res::MainToolbar(), [](int id) { return res::CommandTip(id); })) return -1;
    return 0;
}

bool CMainFrame::OnCommand(int id, int code) {
    // The active view first, then the application.
    if (m_view.OnCommand(id, code)) return true;
    return m_appCommands && m_appCommands(id);
}

}  // namespace korvo::ui
