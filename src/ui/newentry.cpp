/*
 * A dialog that creates or edits one action of one macro in the shared macro table, and can also
 * send that action to the controller straight away. Three combo boxes pick the command, the time
 * factor and the time basis. Each selection change replaces the value-type time state `m_time`
 * through the store's `After…` functions, and `ShowTime` then redraws the controls from it. OK
 * first checks the house code and address, then writes the action into the table and into the
 * visible action list. Send checks the same fields but stores nothing.
 */
#include "ui/newentry.h"

#include "link/comcp2102.h"
#include "link/commands.h"
#include "link/comprotocol.h"
#include "platform/window/combobox.h"
#include "platform/window/edit.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "store/actiontime.h"
#include "store/codecs.h"
#include "store/commandtable.h"
#include "store/makro.h"
#include "ui/controller.h"
#include "ui/messages.h"

namespace korvo::ui {

// Keeps the pointers and slots as given; nothing is read through them until `OnInitDialog` has
// checked them.
CNewEntry::CNewEntry(std::int32_t macroSlot, store::CMyListCtrl* store,
                     window::ListCtrl* actionList, std::int32_t isNew, std::uint8_t actionSlot)
    : window::Dialog(res::DialogTemplate(res::IDD_NEWENTRY)),
      m_macroSlot(macroSlot),
      m_store(store),
      m_actionList(actionList),
      m_isNew(isNew),
      m_actionSlot(actionSlot) {}

// A selection change from an id not handled here returns false without reaching the base class.
bool CNewEntry::OnCommand(int id, int code) {
    if (code == window::CBN_SELCHANGE) {
        switch (id) {
            case res::IDC_FAKTOR: OnFactorChanged(); return true;
            case res::IDC_BASIS: OnBasisChanged(); return true;
            case res::IDC_BEFEHL: OnCommandChanged(); return true;
            default: return false;
        }
    }
    if (id == res::IDC_SENDEN && code == window::BN_CLICKED) {
        OnSend();
        return true;
    }
    return window::Dialog::OnCommand(id, code);
}

// A null store or list, or a slot out of range, cancels the dialog, so every later
// `macros[m_macroSlot].actions[m_actionSlot]` stays in bounds.
bool CNewEntry::OnInitDialog() {
    if (!m_store || !m_actionList || m_macroSlot < 0 || m_macroSlot >= store::kMaxMacros ||
        m_actionSlot >= store::kMaxActions) {
        EndDialog(window::IDCANCEL);
        return false;
    }
    const store::CommandTable table;
    auto* command = GetDlgItem<window::ComboBox>(res::IDC_BEFEHL);
    auto* basis = GetDlgItem<window::ComboBox>(res::IDC_BASIS);
    // Only the first `kRadioCommands` texts are listed, so a combo index equals a command number;
    // `SelectedCommand` and `SetCurSel(act.command)` both rely on this.
    for (int i = 0; i < store::kRadioCommands; ++i) command->AddString(table.cmdText[i]);
    command->SetCurSel(0);
    for (const char* text : table.basisText) basis->AddString(text);
    // A new entry starts with the table's house code; the edit path below overwrites it with the
    // action's own.
    SetDlgItemInt(res::IDC_AKTION_HAUSCODE, static_cast<std::uint32_t>(m_store->table.houseCode),
                  false);
    // "Makro.dat" keeps at most 255 bytes of a comment.
    GetDlgItem<window::Edit>(res::IDC_KOMMENTAR)
        ->SetLimitText(static_cast<int>(store::FixedText::kCapacity));
    // Any value other than 0 skips loading, so only 0 means editing a stored action; its time
    // state is rebuilt from the stored command and time byte.
    if (m_isNew == 0) {
        const store::MakroAction& act = m_store->table.macros[m_macroSlot].actions[m_actionSlot];
        SetDlgItemText(res::IDC_AKTION_HAUSCODE, store::FormatDigits(act.houseCode, 8));
        SetDlgItemText(res::IDC_AKTION_ADRESSE, store::FormatDigits(act.address, 4));
        command->SetCurSel(act.command);
        m_time = store::OpenedActionTime(act.command, act.timeByte);
        SetDlgItemText(res::IDC_KOMMENTAR, act.comment);
    }
    // `true` refills the factor list, because the factors offered depend on the command just
    // loaded.
    ShowTime(true);
    return true;
}

// Called on a command change: the time state is recomputed for the new command and the factor list
// is refilled.
void CNewEntry::ConfigureTimeControls(std::int32_t command) {
    m_time = store::AfterCommand(m_time, command);
    ShowTime(true);
}

// The controls show m_time; `relist` fills the factor box anew, as a command may change it.
void CNewEntry::ShowTime(bool relist) {
    auto* factor = GetDlgItem<window::ComboBox>(res::IDC_FAKTOR);
    auto* basis = GetDlgItem<window::ComboBox>(res::IDC_BASIS);
    window::Wnd* zeit = GetDlgItem(res::IDC_ZEITTEXT);
    if (relist) {
        factor->ResetContent();
        for (int i = 0; i < m_time.factors.Count(); ++i) factor->AddString(m_time.factors.Text(i));
    }
    const store::TimeShown shown = m_time.Shown();
    // The factor box is usable only for commands that take a time.
    factor->EnableWindow(m_time.takesTime);
    factor->SetCurSel(shown.factor);
    // A negative basis means the current state has no basis: the box is disabled and shows a
    // single blank instead of an entry.
    const bool timed = shown.basis >= 0;
    basis->EnableWindow(timed);
    zeit->EnableWindow(timed);
    if (timed)
        basis->SetCurSel(shown.basis);
    else
        basis->SetWindowText(" ");
    zeit->SetWindowText(m_time.TimeText());
}

// Factor and basis changes keep the factor list as it is (`false`), since only a command change
// alters what it offers.
void CNewEntry::OnFactorChanged() {
    m_time = store::AfterFactor(m_time, GetDlgItem<window::ComboBox>(res::IDC_FAKTOR)->GetCurSel());
    ShowTime(false);
}

void CNewEntry::OnBasisChanged() {
    m_time = store::AfterBasis(m_time, GetDlgItem<window::ComboBox>(res::IDC_BASIS)->GetCurSel());
    ShowTime(false);
}

void CNewEntry::OnCommandChanged() { ConfigureTimeControls(SelectedCommand()); }

// No selection (-1) or an index that is not a radio command falls back to command 0.
std::uint8_t CNewEntry::SelectedCommand() const {
    const int sel = GetDlgItem<window::ComboBox>(res::IDC_BEFEHL)->GetCurSel();
    return static_cast<std::uint8_t>(
        sel >= 0 && store::IsRadioCommand(static_cast<unsigned>(sel)) ? sel : 0);
}

// Both fields are checked even when the first fails, so two messages can appear in a row. Each
// refused field is blanked and focused, which leaves the focus on the address when both fail. Zero
// and any value `ValidateDigits` rejects are refused.
bool CNewEntry::TestFields(std::uint32_t& houseCode, std::uint32_t& address) {
    bool accepted = true;
    const auto refuse = [this, &accepted](int id, const char* rule) {
        MessageBox(rule, nullptr, window::MB_OK);
        SetDlgItemText(id, " ");
        GetDlgItem(id)->SetFocus();
        accepted = false;
    };
    // The out-parameters are filled whether or not they pass, so callers must look at the result
    // first.
    houseCode = GetDlgItemInt(res::IDC_AKTION_HAUSCODE, nullptr, false);
    if (houseCode == 0 || store::ValidateDigits(houseCode, 8) != 0)
        refuse(res::IDC_AKTION_HAUSCODE, kHouseCodeRule);
    address = GetDlgItemInt(res::IDC_AKTION_ADRESSE, nullptr, false);
    if (address == 0 || store::ValidateDigits(address, 4) != 0)
        refuse(res::IDC_AKTION_ADRESSE, kAddressRule);
    return accepted;
}

// The fields are tested before anything changes, so a refusal leaves the table and the list
// untouched. A new entry raises the action count before the slot is written. An edit deletes the
// list row first, so the row inserted at the same slot replaces it rather than appearing twice.
void CNewEntry::OnOK() {
    std::uint32_t houseCode = 0;
    std::uint32_t address = 0;
    if (!TestFields(houseCode, address)) return;
    const std::uint8_t command = SelectedCommand();
    const std::string comment = GetDlgItemText(res::IDC_KOMMENTAR);
    if (m_isNew == 1)
        ++m_store->table.macros[m_macroSlot].actionCount;
    else
        m_actionList->DeleteItem(m_actionSlot);
    StoreAction(m_actionSlot, houseCode, address, command, comment);
    window::Dialog::OnOK();
}

// The house code and address were tested, so their packed digits read back as typed.
void CNewEntry::StoreAction(std::uint8_t slot, std::uint32_t houseCode, std::uint32_t address,
                            std::uint8_t command, const std::string& comment) {
    // The house code is packed as 8 digits and the address through `EncodeAddress`. The time byte
    // comes from the current time state, not from the controls.
    store::MakroAction& action = m_store->table.macros[m_macroSlot].actions[slot];
    action.houseCode = store::EncodeDigits(houseCode, 8);
    action.address = store::EncodeAddress(address);
    action.command = command;
    action.timeByte = m_time.timeByte;
    action.comment = comment;
    store::InsertActionRow(*m_actionList, slot, action);
}

// The controller is opened before the fields are tested. Once it is open, the port is closed on
// every path, whether the fields fail, the send fails or it succeeds.
void CNewEntry::OnSend() {
    link::ComCP2102 port;
    link::ComProtocol codec;
    if (!OpenController(*this, port, codec)) return;
    std::uint32_t houseCode = 0;
    std::uint32_t address = 0;
    if (!TestFields(houseCode, address)) {
        port.Close();
        return;
    }
    // The encodings match `StoreAction`, so a test send goes out exactly as the stored action
    // would.
    const bool sent =
        link::SendCommandNow(codec, store::EncodeDigits(houseCode, 8),
                             store::EncodeAddress(address), SelectedCommand(), m_time.timeByte);
    if (!sent) MessageBox(kSendErrorText, nullptr, window::MB_OK);
    port.Close();
}

}  // namespace korvo::ui
