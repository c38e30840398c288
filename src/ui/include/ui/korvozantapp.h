#pragma once

#include <memory>

#include "store/folderclaim.h"
#include "ui/mainframe.h"

namespace korvo::ui {

// The application: start-up, the main window and the commands the view leaves to it.
class CKorvoZantApp {
public:
    CKorvoZantApp();
    ~CKorvoZantApp();
    CKorvoZantApp(const CKorvoZantApp&) = delete;
    CKorvoZantApp& operator=(const CKorvoZantApp&) = delete;

    // Claims the program folder, builds and shows the main window; false ends the program.
    bool InitInstance();

    void OnAppAbout();
    void OnAppExit();

    CMainFrame* MainFrame() { return m_frame.get(); }

private:
    bool OnCommand(int id);

    // Held for the whole run, and outlives the window.
    store::FolderClaim m_claim;
    std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace korvo::ui
