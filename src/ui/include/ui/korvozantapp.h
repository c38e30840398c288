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

    CMainFrame* MainFrame() { return frame_.get(); }

private:
    bool OnCommand(int id);

    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace korvo::ui
