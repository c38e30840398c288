#pragma once

#include <string>

#include "link/comcp2102.h"
#include "link/comprotocol.h"
#include "platform/window/view.h"
#include "store/mylistctrl.h"

namespace korvo::ui {

// The main view: the macro list and every command of the menu and the toolbar.
class CKorvoZantView : public window::View {
public:
    CKorvoZantView();
    ~CKorvoZantView() override;

    store::CMyListCtrl& List() { return m_list; }
    const std::string& Folder() const { return m_folder; }
    bool IsPortOpen() { return m_com.IsOpen(); }
    // The program's claim on "Makro.dat", for the load when the window is created.
    void SetClaim(store::ClaimResult claim) { m_claim = claim; }

    bool OnCommand(int id, int code) override;
    bool OnNotify(int id, int code, int item) override;

    void OnNewMacro();
    void OnListDblClk();
    void OnTransfer();
    void OnHouseCode();
    void OnDeleteMacro();
    void OnCopyMacro();
    void OnSyncTime();

protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    int SelectedRow() const;
    void RebuildRows();
    // The success box of a device command, or "Übertragungsfehler".
    void ReportOutcome(bool ok, const char* doneText);

    std::string m_folder;
    store::ClaimResult m_claim = store::ClaimResult::Unavailable;
    link::ComProtocol m_protocol;
    link::ComCP2102 m_com;
    store::CMyListCtrl m_list;
};

}  // namespace korvo::ui
