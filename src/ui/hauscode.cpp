/*
 * Dialog for editing houseCode. It starts from the current value, and the new button puts a random
 * 8-digit code into the field. OK closes only for a nonzero value that ValidateDigits accepts with
 * 8 digits.
 */
#include "ui/hauscode.h"

#include "res/dialogs.h"
#include "res/resource.h"
#include "store/codecs.h"
#include "ui/messages.h"

namespace korvo::ui {

CHauscode::CHauscode() : window::Dialog(res::DialogTemplate(res::IDD_HAUSCODE)) {}

bool CHauscode::OnCommand(int id, int code) {
    if (id == res::IDC_HAUSCODE_NEU && code == window::BN_CLICKED) {
        OnNew();
        return true;
    }
    return window::Dialog::OnCommand(id, code);
}

bool CHauscode::OnInitDialog() {
    SetDlgItemInt(res::IDC_HAUSCODE_EDIT, static_cast<std::uint32_t>(houseCode), true);
    return true;
}

void CHauscode::OnOK() {
    const std::uint32_t value = GetDlgItemInt(res::IDC_HAUSCODE_EDIT, nullptr, false);
    // houseCode is assigned before the check, so a rejected entry still changes it while the
    // dialog stays open.
    houseCode = static_cast<std::int32_t>(value);
    if (value == 0 || store::ValidateDigits(value, 8) != 0) {
        MessageBox(kHouseCodeRule, nullptr, window::MB_OK);
        SetDlgItemText(res::IDC_HAUSCODE_EDIT, " ");
        if (window::Wnd* field = GetDlgItem(res::IDC_HAUSCODE_EDIT)) field->SetFocus();
        return;
    }
    window::Dialog::OnOK();
}

// Closing the window is handled as Cancel.
void CHauscode::OnClose() { window::Dialog::OnCancel(); }

void CHauscode::OnNew() {
    const std::int32_t code = store::DecodeDigits(store::RandomHouseCode(), 8);
    SetDlgItemInt(res::IDC_HAUSCODE_EDIT, static_cast<std::uint32_t>(code), false);
}

}  // namespace korvo::ui
