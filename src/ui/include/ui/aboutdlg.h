#pragma once

#include "platform/window/dialog.h"

namespace korvo::ui {

// Dialog 100 "Info über Korvo Pelmarin": software version, the controller's firmware version
// and clock, read while the dialog initialises.
class CAboutDlg : public window::Dialog {
public:
    CAboutDlg();

protected:
    bool OnInitDialog() override;
};

}  // namespace korvo::ui
