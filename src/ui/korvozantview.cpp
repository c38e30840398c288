/*
 * Holds the macro list control and handles the menu, toolbar and list double-click commands. When
 * the window is created, the list loads "Makro.dat" under the claim that SetClaim passed in
 * beforehand, then fills its rows. Macro edits go through modal CMakroAttributes dialogs. Delete
 * and copy change the table directly and then save it. The device commands open the controller
 * with OpenController, send, close the port and only then report the outcome.
 */
#include "ui/korvozantview.h"

#include "link/commands.h"
#include "platform/window/listctrl.h"
#include "platform/window/messagebox.h"
#include "platform/window/programfolder.h"
#include "platform/window/waitcursor.h"
#include "platform/window/winconst.h"
#include "res/resource.h"
#include "store/makro.h"
#include "ui/controller.h"
#include "ui/hauscode.h"
#include "ui/makroattributes.h"
#include "ui/messages.h"
#include "ui/startintervall.h"

namespace korvo::ui {

using window::MB_ICONEXCLAMATION;
using window::MB_ICONHAND;
using window::MB_ICONINFORMATION;
using window::MB_OK;

// The table gets the same program folder, and the start-up report names it when "Makro.dat" is no
// regular file.
CKorvoZantView::CKorvoZantView() : m_folder(window::ProgramFolder()) {
    m_list.table.folder = m_folder;
}

CKorvoZantView::~CKorvoZantView() = default;

int CKorvoZantView::OnCreate() {
    m_list.Create(window::WS_CHILD | window::WS_VISIBLE | window::WS_TABSTOP | window::LVS_REPORT,
                  window::Rect{}, this, res::IDC_MAKROLIST);
    // No label stands beside the main list to name it.
    m_list.SetAccessibleName("Makros");
    // The load uses whatever claim SetClaim stored before the window was created; without that
    // call the claim stays Unavailable.
    m_list.Load(m_claim);
    m_list.Refill();
    return 0;
}

void CKorvoZantView::OnSize(int cx, int cy) {
    if (m_list.IsWindow()) m_list.MoveWindow(window::Rect{0, 0, cx, cy});
}

bool CKorvoZantView::OnCommand(int id, int) {
    switch (id) {
        case res::ID_FILE_NEW: OnNewMacro(); return true;
        case res::ID_UEBERTRAGEN: OnTransfer(); return true;
        case res::ID_HAUSCODE: OnHouseCode(); return true;
        case res::ID_MAKRO_LOESCHEN: OnDeleteMacro(); return true;
        case res::ID_MAKRO_KOPIEREN: OnCopyMacro(); return true;
        case res::ID_UHRZEIT_SYNC: OnSyncTime(); return true;
        default: return false;
    }
}

bool CKorvoZantView::OnNotify(int id, int code, int) {
    if (id == res::IDC_MAKROLIST && code == window::NM_DBLCLK) {
        OnListDblClk();
        return true;
    }
    return false;
}

// Searches from the start of the list for the first selected row; the result is -1 when nothing is
// selected or the list does not exist.
int CKorvoZantView::SelectedRow() const {
    const auto* list = GetDlgItem<window::ListCtrl>(res::IDC_MAKROLIST);
    return list ? list->GetNextItem(-1, window::LVNI_SELECTED) : -1;
}

void CKorvoZantView::ReportOutcome(bool ok, const char* doneText) {
    if (ok)
        MessageBox(doneText, kDoneCaption, MB_ICONINFORMATION | MB_OK);
    else
        MessageBox(kTransferErrorText, kTransferErrorCaption, MB_ICONHAND | MB_OK);
}

void CKorvoZantView::RebuildRows() {
    m_list.DeleteAllItems();
    m_list.Refill();
}

// A new macro takes the next free slot: with 3 rows it goes to slot 3. The dialog raises the table
// count only when it is confirmed.
void CKorvoZantView::OnNewMacro() {
    const int slot = m_list.GetItemCount();
    if (slot >= store::kMaxMacros) {
        MessageBox(kTableFullText, nullptr, MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    CMakroAttributes dialog(&m_list, slot, 1);
    dialog.DoModal();
}

void CKorvoZantView::OnListDblClk() {
    const int row = SelectedRow();
    if (row < 0) {
        window::AfxMessageBox(kSelectEntryText, MB_OK);
        return;
    }
    // Unlike "Neu", an edit is followed by a rebuild of all rows from the table, whether or not
    // the dialog was confirmed.
    CMakroAttributes dialog(&m_list, row, 0);
    dialog.DoModal();
    RebuildRows();
}

// An empty table is refused before the bridge is opened, and cancelling the start-time dialog
// closes the port again. The macros are sent only after the clock was sent successfully.
void CKorvoZantView::OnTransfer() {
    if (m_list.table.count == 0) {
        MessageBox(kNoMacrosText, kNoMacrosCaption, MB_ICONINFORMATION | MB_OK);
        return;
    }
    if (!OpenController(*this, m_com, m_protocol)) return;
    CStartIntervall startTime;
    if (startTime.DoModal() != window::IDOK) {
        m_com.Close();
        return;
    }
    // Keeps the packed hour << 8 | minute; for example, 14:30 gives 0x0E1E.
    const auto start = static_cast<std::uint16_t>(startTime.m_start);
    window::BeginWaitCursor();
    bool ok = link::SendTime(m_protocol);
    if (ok) ok = link::TransferMacros(m_protocol, m_list.table, start);
    m_com.Close();
    window::EndWaitCursor();
    ReportOutcome(ok, kTransferDoneText);
}

void CKorvoZantView::OnHouseCode() {
    CHauscode dialog;
    dialog.houseCode = m_list.table.houseCode;
    // The dialog works on a copy, and the table takes the code only on OK.
    if (dialog.DoModal() == window::IDOK) m_list.table.houseCode = dialog.houseCode;
}

void CKorvoZantView::OnDeleteMacro() {
    const int row = SelectedRow();
    // With no selection nothing happens and no message is shown, unlike the double-click.
    if (row < 0) return;
    m_list.DeleteMacro(row);
    m_list.Save();
}

void CKorvoZantView::OnCopyMacro() {
    const int row = SelectedRow();
    if (row < 0) return;
    store::MakroTable& table = m_list.table;
    if (table.count >= store::kMaxMacros) {
        MessageBox(kTableFullText, nullptr, MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // The copy is appended after the last macro. With count 4, copying row 1 fills slot 4 and
    // count becomes 5; a full table is refused first.
    store::CopyMacro(table.macros[table.count], table.macros[row]);
    ++table.count;
    m_list.Save();
    RebuildRows();
}

void CKorvoZantView::OnSyncTime() {
    if (!OpenController(*this, m_com, m_protocol)) return;
    window::BeginWaitCursor();
    const bool ok = link::SendTime(m_protocol);
    // The port is closed before the wait cursor ends and before any message box appears.
    m_com.Close();
    window::EndWaitCursor();
    ReportOutcome(ok, kClockDoneText);
}

}  // namespace korvo::ui
