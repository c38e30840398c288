/*
 * Edits one macro slot of the table in a modal dialog. OnInitDialog fills the controls from the
 * record, unless the macro is new. The handlers keep the schedule consistent: weekday boxes and
 * "Intervall" exclude each other, and the picker is enabled only while something is scheduled.
 * Action edits go through CNewEntry, and delete and move change the table before the action list
 * is rebuilt from the record. OnOK checks the remaining fields against their ranges, writes them
 * into the record, updates the main list row and saves. "Sender anlernen" opens the controller on
 * its own and fills the trigger fields from the telegram it receives.
 */
#include "ui/makroattributes.h"

#include <array>
#include <ctime>
#include <string>

#include "link/comcp2102.h"
#include "link/commands.h"
#include "link/comprotocol.h"
#include "platform/window/button.h"
#include "platform/window/combobox.h"
#include "platform/window/datetimectrl.h"
#include "platform/window/edit.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "store/clock.h"
#include "store/codecs.h"
#include "store/commandtable.h"
#include "store/makrotable.h"
#include "store/rowtexts.h"
#include "ui/controller.h"
#include "ui/messages.h"
#include "ui/newentry.h"

namespace korvo::ui {

namespace {

using window::BST_CHECKED;
using window::BST_UNCHECKED;

// The weekday boxes by store::Weekday, Sunday first.
constexpr std::array<int, store::kWeekdays> kWeekdayBoxes{
    res::IDC_SONNTAG,    res::IDC_MONTAG,  res::IDC_DIENSTAG, res::IDC_MITTWOCH,
    res::IDC_DONNERSTAG, res::IDC_FREITAG, res::IDC_SAMSTAG};
// "Eingang wählen" and the inputs.
constexpr int kInputEntries = store::kInputs + 1;

// Linear search through the seven weekday box ids.
bool IsWeekdayBox(int id) {
    for (const int box : kWeekdayBoxes)
        if (box == id) return true;
    return false;
}

}  // namespace

// isNew 1 marks the next free slot of a new macro; the table count grows only in OnOK.
CMakroAttributes::CMakroAttributes(store::CMyListCtrl* store, std::int32_t slot, std::int32_t isNew)
    : window::Dialog(res::DialogTemplate(res::IDD_MAKROATTRIBUTES)),
      m_store(store),
      m_slot(slot),
      m_isNew(isNew) {}

// m_slot must lie within 0 to kMaxMacros - 1; OnInitDialog checks this and closes the dialog
// otherwise.
store::Makro& CMakroAttributes::Record() const { return m_store->table.macros[m_slot]; }

bool CMakroAttributes::OnCommand(int id, int code) {
    // Of the selection changes, only those of the command box are handled; button clicks that
    // match no case, such as OK and Cancel, go to the base dialog.
    if (code == window::CBN_SELCHANGE) {
        if (id != res::IDC_SENDER_BEFEHL) return false;
        OnCommandChanged();
        return true;
    }
    if (code != window::BN_CLICKED) return false;
    if (IsWeekdayBox(id)) {
        OnWeekday();
        return true;
    }
    switch (id) {
        case res::IDC_INTERVALL: OnInterval(); return true;
        case res::IDC_AKTION_NEU: OnAddAction(); return true;
        case res::IDC_AKTION_LOESCHEN: OnDeleteAction(); return true;
        case res::IDC_AKTION_HOCH: OnMoveUp(); return true;
        case res::IDC_AKTION_RUNTER: OnMoveDown(); return true;
        case res::IDC_ANLERNEN: OnLearnSender(); return true;
        default: return window::Dialog::OnCommand(id, code);
    }
}

bool CMakroAttributes::OnNotify(int id, int code, int item) {
    if (id == res::IDC_ZEITPUNKT && code == window::DTN_DATETIMECHANGE) {
        OnTimeChanged();
        return true;
    }
    if (id == res::IDC_AKTIONEN && code == window::NM_DBLCLK) {
        OnActionDblClk(item);
        return true;
    }
    return false;
}

bool CMakroAttributes::OnInitDialog() {
    m_actionList = GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
    auto* command = GetDlgItem<window::ComboBox>(res::IDC_SENDER_BEFEHL);
    auto* input = GetDlgItem<window::ComboBox>(res::IDC_EINGANG);
    auto* name = GetDlgItem<window::Edit>(res::IDC_MAKRO_NAME);
    // A missing store or control, or a slot out of range, cancels the dialog before anything is
    // read or written.
    if (!m_store || m_slot < 0 || m_slot >= store::kMaxMacros || !m_actionList || !command ||
        !input || !name) {
        EndDialog(window::IDCANCEL);
        return false;
    }
    const store::CommandTable commands;
    for (int c = 0; c < static_cast<int>(store::kActionColumns.size()); ++c) {
        m_actionList->InsertColumn(c, store::kActionColumns[c].header, window::LVCFMT_LEFT,
                                   store::kActionColumns[c].width);
    }
    // These defaults show first; a new macro keeps them, and an existing one overwrites them
    // below.
    GetDlgItem<window::Button>(res::IDC_INTERVALL)->SetCheck(BST_UNCHECKED);
    SetWeekdays(0);
    for (const char* text : commands.cmdText) command->AddString(text);
    command->SetCurSel(store::kNoTriggerCommand);
    GetDlgItem(res::IDC_SENDER_HAUSCODE)->EnableWindow(false);
    GetDlgItem(res::IDC_SENDER_ADRESSE)->EnableWindow(false);
    input->AddString("Eingang wählen"_ansi);
    // Entry 0 is the prompt, so each index equals its input number, from 1 to kInputs.
    for (int i = 1; i < kInputEntries; ++i) input->AddString("Eingang " + std::to_string(i));
    input->SetCurSel(0);
    // "Makro.dat" keeps at most 255 bytes of a name.
    name->SetLimitText(static_cast<int>(store::FixedText::kCapacity));

    store::Makro& r = Record();
    if (m_isNew == 1) {
        // A new slot starts with no actions, whatever the slot held before.
        r.actionCount = 0;
        return true;
    }
    SetDlgItemText(res::IDC_MAKRO_NAME, r.name);
    // The trigger fields are filled only for a radio command; otherwise they are cleared and left
    // disabled.
    if (store::IsRadioCommand(r.command)) {
        ShowTrigger(r.houseCode, r.address);
    } else {
        SetDlgItemText(res::IDC_SENDER_HAUSCODE, "");
        SetDlgItemText(res::IDC_SENDER_ADRESSE, "");
    }
    command->SetCurSel(r.command);
    if (r.flags & store::kWeekdayFlags) {
        SetWeekdays(r.flags);
        SetPickerTime(store::ScheduleHour(r.time), store::ScheduleMinute(r.time));
    }
    // If a record has both weekday bits and the interval bit, the interval wins, because its
    // branch clears the boxes again.
    if (r.flags & store::kIntervalFlag) {
        GetDlgItem<window::Button>(res::IDC_INTERVALL)->SetCheck(BST_CHECKED);
        SetWeekdays(0);
        SetPickerTime(store::ScheduleHour(r.time), store::ScheduleMinute(r.time));
    }
    input->SetCurSel(r.input);
    // At most kMaxActions rows are shown, even if the stored count is larger.
    for (int i = 0; i < r.actionCount && i < store::kMaxActions; ++i) AddActionRow(r.actions[i]);
    return true;
}

// Sets and enables the picker. A time the picker cannot show (only a damaged file holds one)
// shows as 00:00; the record keeps it unless the dialog is confirmed.
void CMakroAttributes::SetPickerTime(int hour, int minute) {
    // Only hour and minute matter; for example, 25:10 shows as 00:00. The fixed date only gives
    // mktime a day, and tm_isdst -1 lets mktime work out daylight saving itself.
    if (hour > 23 || minute > 59) hour = minute = 0;
    std::tm day{};
    day.tm_year = 2008 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 1;
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_isdst = -1;
    auto* picker = GetDlgItem<window::DateTimeCtrl>(res::IDC_ZEITPUNKT);
    picker->SetTime(std::mktime(&day));
    picker->EnableWindow(true);
}

void CMakroAttributes::OnWeekday() { UpdateScheduleControls(true); }
void CMakroAttributes::OnInterval() { UpdateScheduleControls(false); }

// A weekday click sets the picker to the current time; if a box is still checked it unchecks
// "Intervall", otherwise it disables the picker. An interval click clears all weekday boxes, and
// then either proposes 00:15 or disables the picker.
void CMakroAttributes::UpdateScheduleControls(bool weekday) {
    auto* interval = GetDlgItem<window::Button>(res::IDC_INTERVALL);
    auto* picker = GetDlgItem(res::IDC_ZEITPUNKT);
    if (weekday) {
        const std::tm now = store::LocalTime(store::CurrentTime());
        SetPickerTime(now.tm_hour, now.tm_min);
        if (CheckedWeekdays() != 0)
            interval->SetCheck(BST_UNCHECKED);
        else
            picker->EnableWindow(false);
        return;
    }
    SetWeekdays(0);
    if (interval->GetCheck() == BST_CHECKED)
        SetPickerTime(0, 15);
    else
        picker->EnableWindow(false);
}

void CMakroAttributes::OnTimeChanged() {
    if (GetDlgItem<window::Button>(res::IDC_INTERVALL)->GetCheck() != BST_CHECKED) return;
    const std::tm picked =
        store::LocalTime(GetDlgItem<window::DateTimeCtrl>(res::IDC_ZEITPUNKT)->GetTime());
    // The interval must be at least 15 minutes: 00:05 becomes 00:15, while 00:20 and 01:05 stay as
    // they are.
    if (picked.tm_hour == 0 && picked.tm_min < 15) SetPickerTime(0, 15);
}

void CMakroAttributes::OnCommandChanged() {
    // Choosing the no-trigger entry disables both fields and empties them, so OnOK reads zeros
    // from them.
    const bool used = GetDlgItem<window::ComboBox>(res::IDC_SENDER_BEFEHL)->GetCurSel() !=
                      store::kNoTriggerCommand;
    GetDlgItem(res::IDC_SENDER_HAUSCODE)->EnableWindow(used);
    GetDlgItem(res::IDC_SENDER_ADRESSE)->EnableWindow(used);
    if (!used) {
        SetDlgItemText(res::IDC_SENDER_HAUSCODE, "");
        SetDlgItemText(res::IDC_SENDER_ADRESSE, "");
    }
}

// Enables the trigger fields with a packed house code and address.
void CMakroAttributes::ShowTrigger(std::uint16_t houseCode, std::uint8_t address) {
    GetDlgItem(res::IDC_SENDER_HAUSCODE)->EnableWindow(true);
    GetDlgItem(res::IDC_SENDER_ADRESSE)->EnableWindow(true);
    // The house code is shown as 8 digits, and the packed address is decoded to a 4-digit number
    // shown as a plain integer.
    SetDlgItemText(res::IDC_SENDER_HAUSCODE, store::FormatDigits(houseCode, 8));
    SetDlgItemInt(res::IDC_SENDER_ADRESSE,
                  static_cast<std::uint32_t>(store::DecodeDigits(address, 4)), false);
}

void CMakroAttributes::SetWeekdays(std::uint8_t flags) {
    for (int day = 0; day < store::kWeekdays; ++day) {
        // Day 0 is Sunday, matching kWeekdayBoxes and the bit given by WeekdayFlag.
        GetDlgItem<window::Button>(kWeekdayBoxes[day])
            ->SetCheck(flags & store::WeekdayFlag(day) ? BST_CHECKED : BST_UNCHECKED);
    }
}

std::uint8_t CMakroAttributes::CheckedWeekdays() const {
    std::uint8_t flags = 0;
    for (int day = 0; day < store::kWeekdays; ++day)
        if (GetDlgItem<window::Button>(kWeekdayBoxes[day])->GetCheck() == BST_CHECKED)
            flags |= store::WeekdayFlag(day);
    return flags;
}

void CMakroAttributes::CollectSchedule(std::uint16_t& time, std::uint8_t& flags) const {
    flags = CheckedWeekdays();
    if (GetDlgItem<window::Button>(res::IDC_INTERVALL)->GetCheck() == BST_CHECKED)
        flags |= store::kIntervalFlag;
    // Without any weekday or interval flag the picker is ignored, and the time becomes
    // kUnscheduled.
    if (flags == 0) {
        time = store::kUnscheduled;
        return;
    }
    const std::tm picked =
        store::LocalTime(GetDlgItem<window::DateTimeCtrl>(res::IDC_ZEITPUNKT)->GetTime());
    time = store::ScheduleTime(picked.tm_hour, picked.tm_min);
}

// All fields are read and brought into range before the record changes, so the record is never
// left half written.
void CMakroAttributes::OnOK() {
    const std::string name = GetDlgItemText(res::IDC_MAKRO_NAME);
    const std::uint16_t houseCode =
        store::EncodeDigits(GetDlgItemInt(res::IDC_SENDER_HAUSCODE, nullptr, false), 8);
    const std::uint8_t address =
        store::EncodeAddress(GetDlgItemInt(res::IDC_SENDER_ADRESSE, nullptr, false));
    // A box without a selection (a learned code without a command) keeps the record in range.
    const int commandSel = GetDlgItem<window::ComboBox>(res::IDC_SENDER_BEFEHL)->GetCurSel();
    const auto command = static_cast<std::uint8_t>(
        commandSel >= 0 && store::IsTriggerCommand(static_cast<unsigned>(commandSel))
            ? commandSel
            : store::kNoTriggerCommand);
    const int inputSel = GetDlgItem<window::ComboBox>(res::IDC_EINGANG)->GetCurSel();
    // Index 0 (the prompt), no selection and anything beyond the inputs are all stored as input 0.
    const auto input =
        static_cast<std::uint8_t>(inputSel > 0 && inputSel < kInputEntries ? inputSel : 0);
    std::uint16_t time = store::kUnscheduled;
    std::uint8_t flags = 0;
    CollectSchedule(time, flags);

    store::Makro& r = Record();
    r.name = name;
    r.houseCode = houseCode;
    r.address = address;
    r.command = command;
    r.input = input;
    r.flags = flags;
    r.time = time;
    // The count grows only when a new macro is confirmed, so cancelling a new macro leaves the
    // table as it was.
    if (m_isNew == 1) ++m_store->table.count;
    store::InsertMacroRow(*m_store, m_slot, r.name, r.houseCode, r.address, r.command, r.input,
                          r.flags, r.time);
    // The main list row is updated before the save, so it shows the new values even if the save
    // writes nothing.
    m_store->Save();
    window::Dialog::OnOK();
}

void CMakroAttributes::AddActionRow(const store::MakroAction& action) {
    store::InsertActionRow(*m_actionList, m_actionList->GetItemCount(), action);
}

void CMakroAttributes::OnAddAction() {
    // The new action takes the slot after the last row; CNewEntry writes both the record and this
    // list.
    const int n = m_actionList->GetItemCount();
    if (n >= store::kMaxActions) {
        MessageBox(kActionsFullText, nullptr, window::MB_ICONEXCLAMATION | window::MB_OK);
        return;
    }
    CNewEntry entry(m_slot, m_store, m_actionList, 1, static_cast<std::uint8_t>(n));
    entry.DoModal();
}

void CMakroAttributes::OnActionDblClk(int item) {
    // A negative item or one past the action slots opens no dialog.
    if (item < 0 || item >= store::kMaxActions) return;
    CNewEntry entry(m_slot, m_store, m_actionList, 0, static_cast<std::uint8_t>(item));
    entry.DoModal();
}

void CMakroAttributes::OnDeleteAction() {
    const int sel = m_actionList->GetNextItem(-1, window::LVNI_SELECTED);
    if (sel < 0) return;
    // The list is rebuilt from the record, so the selection is lost after a delete.
    store::DeleteAction(m_store->table, m_slot, sel);
    RefillActions();
}

void CMakroAttributes::OnMoveUp() { MoveSelected(1); }
void CMakroAttributes::OnMoveDown() { MoveSelected(0); }

// up is 1 to move up and 0 to move down, as MoveAction expects.
void CMakroAttributes::MoveSelected(int up) {
    const int sel = m_actionList->GetNextItem(-1, window::LVNI_SELECTED);
    if (sel < 0) return;
    // The first action cannot go up nor the last down: then nothing changes, not even the
    // selection.
    if (store::MoveAction(m_store->table, m_slot, sel, up)) RefillActions();
}

int CMakroAttributes::RefillActions() {
    m_actionList->DeleteAllItems();
    const store::Makro& r = Record();
    for (int i = 0; i < r.actionCount && i < store::kMaxActions; ++i) AddActionRow(r.actions[i]);
    return 0;
}

// Uses its own port and codec, separate from the view's, and closes the port at the end whatever
// the outcome.
void CMakroAttributes::OnLearnSender() {
    const store::CommandTable commands;
    link::ComCP2102 port;
    link::ComProtocol codec;
    if (!OpenController(*this, port, codec)) return;
    link::Telegram telegram;
    const bool learned = link::LearnSender(
        codec,
        [this] {
            // This runs just before the blocking wait, so the button shows the waiting text during
            // it.
            SetDlgItemText(res::IDC_ANLERNEN, kLearnWaitingText);
            // The wait blocks the window: the button must show it before.
            GetDlgItem(res::IDC_ANLERNEN)->UpdateWindow();
        },
        telegram);
    if (learned) {
        ShowTrigger(telegram.houseCode, telegram.address);
        // The reverse map knows the codes 0x00 to 0x1F; any other leaves no entry selected.
        const unsigned code = telegram.commandByte & ~unsigned{store::kTimeBit};
        const std::uint8_t index =
            code < commands.codeToIndex.size() ? commands.codeToIndex[code] : store::kNoCommand;
        GetDlgItem<window::ComboBox>(res::IDC_SENDER_BEFEHL)
            ->SetCurSel(index == store::kNoCommand ? -1 : index);
    } else {
        MessageBox(kLearnErrorText, nullptr, window::MB_OK);
    }
    // The button text is restored whether or not a sender was learned.
    SetDlgItemText(res::IDC_ANLERNEN, kLearnText);
    port.Close();
}

}  // namespace korvo::ui
