#include "ui/korvozantapp.h"

#include <cstdio>
#include <string>
#include <utility>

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

const char* KindText(store::MakroFileState::Kind kind) {
    using Kind = store::MakroFileState::Kind;
    switch (kind) {
        case Kind::Folder: return kNotAFileFolder;
        case Kind::Fifo: return kNotAFileFifo;
        case Kind::Socket: return kNotAFileSocket;
        default: return kNotAFileDevice;
    }
}

// The sentence that says no save may go, where the report of the load does not say so itself.
const char* NoSaveText(const store::SaveDecision& save) {
    if (save.way != store::SaveWay::None) return nullptr;
    using Reason = store::SaveReason;
    switch (save.reason) {
        case Reason::Unclaimed: return kUnclaimedText;
        case Reason::ReadOnly: return kReadOnlyText;
        case Reason::CannotCreate: return kCannotCreateText;
        case Reason::NoFolder: return kNoFolderText;
        case Reason::OtherNames: return kOtherNamesText;
        default: return nullptr;
    }
}

// What the load found, and the path it names ("" for none); "" when all is well.
std::pair<std::string, std::string> LoadReport(const store::MakroFileState& file, int macros,
                                               const std::string& folder) {
    std::string text;
    switch (file.loaded) {
        case store::LoadResult::Damaged: {
            char count[64];
            std::snprintf(count, sizeof count, kDamagedFileMacros, macros);
            text = std::string(kDamagedFileText) + "\r\n" +
                   (macros == 1 ? kDamagedFileOneMacro : count);
            break;
        }
        case store::LoadResult::Unreadable:
            text = std::string(kUnreadableFileText) + "\r\n" + kUnreadableFileNoMacros;
            break;
        case store::LoadResult::Refused: return {kForeignLinkText, ""};
        case store::LoadResult::NotAFile: {
            char first[256];
            std::snprintf(first, sizeof first, kNotAFileText, KindText(file.kind));
            return {std::string(first) + "\r\n" + kNotAFileConsequence, folder};
        }
        default: return {};
    }
    if (!file.keptAs.empty()) return {text + "\r\n" + kDamagedFileKept, file.keptAs};
    if (!file.keepsBeforeSaveIn.empty())
        return {text + "\r\n" + kDamagedFileKeptLater, file.keepsBeforeSaveIn};
    return {text + "\r\n" + kDamagedFileNotKept, ""};
}

// The start-up report on "Makro.dat": first whether saves may go, then what the load found.
std::pair<std::string, std::string> FileReport(const store::MakroFileState& file, int macros,
                                               const std::string& folder) {
    auto report = LoadReport(file, macros, folder);
    if (const char* noSave = NoSaveText(file.save))
        report.first = report.first.empty() ? noSave : noSave + std::string("\r\n") + report.first;
    return report;
}

}  // namespace

CKorvoZantApp::CKorvoZantApp() = default;

CKorvoZantApp::~CKorvoZantApp() { window::Application::SetMainWnd(nullptr); }

bool CKorvoZantApp::InitInstance() {
    // The common controls and OLE need no start-up here: the toolkit brings its controls, and
    // the program embeds no OLE objects. There are no profile settings and no recent files.
    window::SetAppTitle(res::LoadString(res::AFX_IDS_APP_TITLE));
    window::Application::SetIcon(res::AppIconXpm());
    // A second program on the same "Makro.dat" ends before it reads or writes anything. Without
    // a claim the program runs, but saves nothing, and says so.
    const store::ClaimResult claim = m_claim.Claim(window::ProgramFolder());
    if (claim == store::ClaimResult::Taken) {
        window::AfxMessageBox(kFolderInUseText);
        return false;
    }
    auto frame = std::make_unique<CMainFrame>([this](int id) { return OnCommand(id); });
    frame->View().SetClaim(claim);
    window::Application::SetMainWnd(frame.get());
    if (!frame->LoadFrame()) {
        window::Application::SetMainWnd(nullptr);
        return false;
    }
    m_frame = std::move(frame);
    const store::CMyListCtrl& list = m_frame->View().List();
    m_frame->Show();
    auto [text, path] = FileReport(list.File(), list.table.count, list.table.folder);
    if (!text.empty())
        window::MessageBoxWithPath(m_frame.get(), text, path, nullptr,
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
