#include "ui/newentry.h"

#include <string_view>

#include "link/comcp2102.h"
#include "link/commands.h"
#include "link/comprotocol.h"
#include "platform/window/combobox.h"
#include "platform/window/edit.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "store/codecs.h"
#include "store/commandtable.h"
#include "store/makro.h"
#include "ui/controller.h"
#include "ui/messages.h"

namespace korvo::ui {

namespace {

constexpr std::uint8_t kEndless = 0x00;  // the last factor entry, "endlos" or "sofort"
constexpr int kLastFactor = 16;
constexpr int kBasisCount = 13;

bool TakesNoTime(int command) { return (command >= 19 && command <= 21) || command == 30; }
bool IsRamp(int command) { return command == 26 || command == 27; }

// Whether the factor and basis boxes can show the byte: no time, endless, or factor 1 to 15
// of one of the 13 bases.
bool Showable(std::uint8_t timeByte) {
    if (timeByte == store::kNoTime || timeByte == kEndless) return true;
    return (timeByte & 0x0F) != 0 && (timeByte >> 4) < kBasisCount;
}

}  // namespace

CNewEntry::CNewEntry(std::int32_t macroSlot, store::CMyListCtrl* store,
                     window::ListCtrl* actionList, std::int32_t isNew, std::uint8_t actionSlot)
    : window::Dialog(res::DialogTemplate(res::IDD_NEWENTRY)),
      m_macroSlot(macroSlot),
      m_store(store),
      m_actionList(actionList),
      m_isNew(isNew),
      m_actionSlot(actionSlot) {}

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

bool CNewEntry::OnInitDialog() {
    if (!m_store || !m_actionList || m_macroSlot < 0 || m_macroSlot >= store::kMaxMacros ||
        m_actionSlot >= store::kMaxActions) {
        EndDialog(window::IDCANCEL);
        return false;
    }
    const store::CommandTable table;
    auto* command = GetDlgItem<window::ComboBox>(res::IDC_BEFEHL);
    auto* basis = GetDlgItem<window::ComboBox>(res::IDC_BASIS);
    auto* factor = GetDlgItem<window::ComboBox>(res::IDC_FAKTOR);
    for (int i = 0; i < store::kNoTriggerCommand; ++i) command->AddString(table.cmdText[i]);
    command->SetCurSel(0);
    for (const char* text : table.basisText) basis->AddString(text);
    basis->SetWindowText(" ");
    basis->EnableWindow(false);
    for (const char* text : table.factorText) factor->AddString(text);
    factor->SetCurSel(0);
    SetDlgItemText(res::IDC_ZEITTEXT, " ");
    GetDlgItem(res::IDC_ZEITTEXT)->EnableWindow(false);
    SetDlgItemInt(res::IDC_AKTION_HAUSCODE, static_cast<std::uint32_t>(m_store->table.houseCode),
                  false);
    // "Makro.dat" keeps at most 255 bytes of a comment.
    GetDlgItem<window::Edit>(res::IDC_KOMMENTAR)
        ->SetLimitText(static_cast<int>(store::FixedText::kCapacity));
    if (m_isNew == 0) {
        const store::MakroAction& act = m_store->table.macros[m_macroSlot].actions[m_actionSlot];
        SetDlgItemText(res::IDC_AKTION_HAUSCODE, store::FormatDigits(act.houseCode, 8));
        SetDlgItemText(res::IDC_AKTION_ADRESSE, store::FormatDigits(act.address, 4));
        command->SetCurSel(act.command);
        m_timeByte = act.timeByte;
        m_opening = true;
        ConfigureTimeControls(act.command);
        m_opening = false;
        SetDlgItemText(res::IDC_KOMMENTAR, act.comment);
    }
    return true;
}

// The controls always show the time byte that "OK" and "Senden" use, and a basis that they
// show is the one the next factor pick keeps.
void CNewEntry::ConfigureTimeControls(std::int32_t command) {
    const store::CommandTable table;
    auto* factor = GetDlgItem<window::ComboBox>(res::IDC_FAKTOR);
    if (factor->GetLBText(0) != table.factorText[0]) factor->InsertString(0, table.factorText[0]);
    if (TakesNoTime(command)) {
        factor->EnableWindow(false);
        factor->SetWindowText(" ");
        m_timeByte = store::kNoTime;
        ShowBasisAndTime(false);
        return;
    }
    factor->DeleteString(kLastFactor);
    factor->AddString(command < 17 || IsRamp(command) ? "sofort" : "endlos");
    const bool showable = Showable(m_timeByte);
    if (!showable) m_timeByte = store::kNoTime;
    int shift = 0;
    if (IsRamp(command)) {
        // The ramp preset, factor 1 of 0.25 s; a stored ramp action opens as it is, also one
        // without a time, which the list without "aus" shows with no factor picked.
        if (!m_opening || !showable) m_timeByte = 0x01;
        factor->DeleteString(0);
        shift = 1;
    }
    factor->EnableWindow(true);
    if (shift == 1 && m_timeByte == store::kNoTime) {
        factor->SetCurSel(-1);
        ShowBasisAndTime(false);
        return;
    }
    if (m_timeByte == store::kNoTime || m_timeByte == kEndless) {
        factor->SetCurSel(m_timeByte == kEndless ? factor->GetCount() - 1 : 0);
        ShowBasisAndTime(false);
        return;
    }
    GetDlgItem<window::ComboBox>(res::IDC_BASIS)->SetCurSel(m_timeByte >> 4);
    factor->SetCurSel((m_timeByte & 0x0F) - shift);
    ShowBasisAndTime(true);
}

// Basis and "Zeit" show m_timeByte, whose basis is selected already, or without a time stand
// blank and disabled. A basis that is shown is the one the next factor pick keeps.
void CNewEntry::ShowBasisAndTime(bool timed) {
    window::Wnd* basis = GetDlgItem(res::IDC_BASIS);
    window::Wnd* zeit = GetDlgItem(res::IDC_ZEITTEXT);
    basis->EnableWindow(timed);
    zeit->EnableWindow(timed);
    if (timed) {
        zeit->SetWindowText(store::FormatTime(m_timeByte));
    } else {
        basis->SetWindowText(" ");
        zeit->SetWindowText(" ");
    }
    m_basisActive = timed;
}

void CNewEntry::OnBasisChanged() { OnFactorChanged(); }

void CNewEntry::OnFactorChanged() {
    const store::CommandTable table;
    auto* factor = GetDlgItem<window::ComboBox>(res::IDC_FAKTOR);
    auto* basis = GetDlgItem<window::ComboBox>(res::IDC_BASIS);
    const int shift = factor->GetLBText(0) != table.factorText[0] ? 1 : 0;
    const int entry = factor->GetCurSel() + shift;
    if (factor->GetCurSel() < 0 || entry > kLastFactor) return;
    const std::uint8_t code = table.factorCode[entry];
    if (code == store::kNoTime || code == kEndless) {
        m_timeByte = code;
        ShowBasisAndTime(false);
        return;
    }
    if (!m_basisActive || basis->GetCurSel() < 0) basis->SetCurSel(0);
    m_timeByte = static_cast<std::uint8_t>(table.basisCode[basis->GetCurSel()] | code);
    ShowBasisAndTime(true);
}

void CNewEntry::OnCommandChanged() { ConfigureTimeControls(SelectedCommand()); }

std::uint8_t CNewEntry::SelectedCommand() const {
    const int sel = GetDlgItem<window::ComboBox>(res::IDC_BEFEHL)->GetCurSel();
    return static_cast<std::uint8_t>(sel >= 0 && sel < store::kNoTriggerCommand ? sel : 0);
}

bool CNewEntry::TestFields(std::uint32_t& houseCode, std::uint32_t& address) {
    bool accepted = true;
    const auto refuse = [this, &accepted](int id, const char* rule) {
        MessageBox(rule, nullptr, window::MB_OK);
        SetDlgItemText(id, " ");
        GetDlgItem(id)->SetFocus();
        accepted = false;
    };
    houseCode = GetDlgItemInt(res::IDC_AKTION_HAUSCODE, nullptr, false);
    if (houseCode == 0 || store::ValidateDigits(houseCode, 8) != 0) {
        refuse(res::IDC_AKTION_HAUSCODE, kHouseCodeRule);
    }
    address = GetDlgItemInt(res::IDC_AKTION_ADRESSE, nullptr, false);
    if (address == 0 || store::ValidateDigits(address, 4) != 0) {
        refuse(res::IDC_AKTION_ADRESSE, kAddressRule);
    }
    return accepted;
}

void CNewEntry::OnOK() {
    std::uint32_t houseCode = 0;
    std::uint32_t address = 0;
    if (!TestFields(houseCode, address)) return;
    const std::uint8_t command = SelectedCommand();
    const std::string comment = GetDlgItemText(res::IDC_KOMMENTAR);
    if (m_isNew == 1) {
        ++m_store->table.macros[m_macroSlot].actionCount;
    } else {
        m_actionList->DeleteItem(m_actionSlot);
    }
    StoreAction(m_actionSlot, houseCode, address, command, comment);
    window::Dialog::OnOK();
}

void CNewEntry::StoreAction(std::uint8_t slot, std::uint32_t houseCode, std::uint32_t address,
                            std::uint8_t command, const std::string& comment) {
    const store::CommandTable table;
    store::MakroAction& action = m_store->table.macros[m_macroSlot].actions[slot];
    action.houseCode = store::EncodeDigits(houseCode, 8);
    action.address = static_cast<std::uint8_t>(store::EncodeDigits(address, 4) & 0xFF);
    action.command = command;
    action.timeByte = m_timeByte;
    action.comment = comment;
    const int row = m_actionList->InsertItem(slot, std::to_string(houseCode));
    m_actionList->SetItemText(row, 1, std::to_string(address));
    m_actionList->SetItemText(row, 2, table.cmdText[command]);
    m_actionList->SetItemText(
        row, 3, m_timeByte == store::kNoTime ? std::string() : store::FormatTime(m_timeByte));
    m_actionList->SetItemText(row, 4, action.comment);
}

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
    const bool sent =
        link::SendCommandNow(codec, store::EncodeDigits(houseCode, 8),
                             static_cast<std::uint8_t>(store::EncodeDigits(address, 4) & 0xFF),
                             SelectedCommand(), m_timeByte);
    if (!sent) MessageBox(kSendErrorText, nullptr, window::MB_OK);
    port.Close();
}

}  // namespace korvo::ui
