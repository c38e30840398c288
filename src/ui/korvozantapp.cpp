#include "ui/korvozantapp.h"

#include <cstdio>
#include <string>

#include "base/cp1252.h"
#include "platform/window/application.h"
#include "platform/window/messagebox.h"
#include "platform/window/programfolder.h"
#include "res/mainframe.h"
#include "res/resource.h"
#include "res/strings.h"
#include "ui/aboutdlg.h"
#include "ui/messages.h"

namespace korvo::ui {
namespace {

std::string DamagedFileText(int macros, const std::string& keptAs) {
    char count[64];
    std::snprintf(count, sizeof count, kDamagedFileMacros, macros);
    std::string text = std::string(kDamagedFileText) + "\r\n";
    text += macros == 1 ? kDamagedFileOneMacro : count;
    if (keptAs.empty()) return text + "\r\n" + kDamagedFileNotKept;
    return text + "\r\n" + kDamagedFileKept + "\r\n" + base::Utf8ToCp1252(keptAs);
}

}  // namespace

CKorvoZantApp::CKorvoZantApp() = default;

CKorvoZantApp::~CKorvoZantApp() { window::Application::SetMainWnd(nullptr); }

bool CKorvoZantApp::InitInstance() {
    // The common controls and OLE need no start-up here: the toolkit brings its controls, and
    // the program embeds no OLE objects. There are no profile settings and no recent files.
    window::SetAppTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
    window::Application::SetIcon(res::AppIconXpm());
    // A second program on the same "Makro.dat" ends before it reads or writes anything. A folder
    // that cannot be claimed is left to the load and the save, which cope with it.
    if (m_claim.Claim(window::ProgramFolder()) == store::ClaimResult::Taken) {
        window::AfxMessageBox(kFolderInUseText);
        return false;
    }
    auto frame = std::make_unique<CMainFrame>([this](int id) { return OnCommand(id); });
    window::Application::SetMainWnd(frame.get());
    if (!frame->LoadFrame()) {
        window::Application::SetMainWnd(nullptr);
        return false;
    }
    m_frame = std::move(frame);
    m_frame->Show();
    const store::CMyListCtrl& list = m_frame->View().List();
    if (list.LoadedAs() == store::LoadResult::Damaged)
        window::MessageBox(m_frame.get(), DamagedFileText(list.table.count, list.KeptAs()), nullptr,
                           window::MB_ICONEXCLAMATION | window::MB_OK);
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
    if (m_frame) m_frame->Close();
}

}  // namespace korvo::ui
