#pragma once

#include <memory>

#include "ui/mainframe.h"

namespace korvo::ui {

// The application: start-up, the main window and the commands the view leaves to it.
class CKorvoZantApp {
public:
    CKorvoZantApp();
    ~CKorvoZantApp();
    CKorvoZantApp(const CKorvoZantApp&) = delete;
    CKorvoZantApp& operator=(const CKorvoZantApp&) = delete;

    // Builds and shows the main window; false ends the program.
    bool InitInstance();

    void OnAppAbout();
    void OnAppExit();

    CMainFrame* MainFrame() { return m_frame.get(); }

private:
    bool OnCommand(int id);

    std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace korvo::ui
