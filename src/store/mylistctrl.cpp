/*
 * CMyListCtrl shows the macro table as a list view and keeps the file state that Load returns so
 * Save can hand it back. Create adds the columns from kMacroColumns. Refill inserts one row per
 * counted macro in slot order without clearing, so the list must be emptied first, as DeleteMacro
 * does. InsertMacroRow and InsertActionRow turn one record into cell texts and insert them.
 */
#include "store/mylistctrl.h"

#include "platform/window/waitcursor.h"
#include "platform/window/winconst.h"
#include "store/rowtexts.h"

namespace korvo::store {
namespace {

template <std::size_t N>
void InsertRow(window::ListCtrl& list, int row, const std::array<std::string, N>& cells) {
    // The first cell is inserted with the item. The other cells are set on the index that
    // InsertItem returns.
    const int at = list.InsertItem(row, cells[0]);
    for (int c = 1; c < static_cast<int>(N); ++c) list.SetItemText(at, c, cells[c]);
}

}  // namespace

bool CMyListCtrl::Create(unsigned style, const window::Rect& rect, window::Wnd* parent, int id) {
    const bool created = window::ListCtrl::Create(style, rect, parent, id);
    for (int c = 0; c < static_cast<int>(kMacroColumns.size()); ++c)
        InsertColumn(c, kMacroColumns[c].header, window::LVCFMT_LEFT, kMacroColumns[c].width);
    return created;
}

void CMyListCtrl::Refill() {
    // The loop also stops at kMaxMacros, so a count larger than the array is never read past.
    for (int slot = 0; slot < table.count && slot < kMaxMacros; ++slot) {
        const Makro& m = table.macros[slot];
        InsertMacroRow(*this, slot, m.name, m.houseCode, m.address, m.command, m.input, m.flags,
                       m.time);
    }
}

void CMyListCtrl::Load(ClaimResult claim) {
    // m_file carries what SaveTable needs later, including any original still owed, so Load must
    // run before Save.
    m_file = LoadTable(table, MakroFilePath(table), claim);
}

void CMyListCtrl::Save() {
    // An original still to be kept may have to be copied first, which can take a while.
    const bool keeping = m_file.owed.has_value();
    if (keeping) window::BeginWaitCursor();
    const bool saved = SaveTable(table, MakroFilePath(table), m_file);
    if (keeping) window::EndWaitCursor();
    if (!saved) {
        MessageBox("Die Makrodaten konnten nicht gespeichert werden", "Fehler beim Speichern",
                   window::MB_ICONEXCLAMATION | window::MB_OK);
    }
}

void CMyListCtrl::DeleteMacro(int index) {
    // Every row after the deleted one moves up, so the whole list is rebuilt from the table.
    store::DeleteMacro(table, index);
    DeleteAllItems();
    Refill();
}

void InsertMacroRow(window::ListCtrl& list, int row, std::string name, std::uint16_t houseCode,
                    std::uint8_t address, std::uint8_t command, std::uint8_t input,
                    std::uint8_t flags, std::uint16_t time) {
    InsertRow(list, row, MacroRowTexts(name, houseCode, address, command, input, flags, time));
}

void InsertActionRow(window::ListCtrl& list, int row, const MakroAction& action) {
    InsertRow(list, row, ActionRowTexts(action));
}

}  // namespace korvo::store
