#include "ui/korvozantapp.h"

#include "platform/window/application.h"
#include "platform/window/messagebox.h"
#include "res/mainframe.h"
#include "res/resource.h"
#include "res/strings.h"
#include "ui/aboutdlg.h"

namespace korvo::ui {

CKorvoZantApp::CKorvoZantApp() = default;

CKorvoZantApp::~CKorvoZantApp() {
    window::Application::SetMainWnd(nullptr);
}

bool CKorvoZantApp::InitInstance() {
    // The common controls and OLE need no start-up here: the toolkit brings its controls, and
    // the program embeds no OLE objects. There are no profile settings and no recent files.
    window::SetAppTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
    window::Application::SetIcon(res::AppIconXpm());
    auto frame = std::make_unique<CMainFrame>([this](int id) { return OnCommand(id); });
    window::Application::SetMainWnd(frame.get());
    if (!frame->LoadFrame()) {
        window::Application::SetMainWnd(nullptr);
        return false;
    }
    frame_ = std::move(frame);
    frame_->Show();
    return true;
}

bool CKorvoZantApp::OnCommand(int id) {
    switch (id) {
        case res::ID_APP_ABOUT: OnAppAbout(); return true;
        case res::ID_APP_EXIT: OnAppExit(); return true;
        default: return false;
    }
}

void CKorvoZantApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

void CKorvoZantApp::OnAppExit() {
    if (frame_) frame_->Close();
}

}  // namespace korvo::ui
