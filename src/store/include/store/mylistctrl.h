#pragma once

#include <cstdint>
#include <string>

#include "platform/window/geometry.h"
#include "platform/window/listctrl.h"
#include "store/makrofile.h"
#include "store/makrotable.h"

namespace korvo::store {

// The main list: holds the macro table and shows one row per used slot.
class CMyListCtrl : public window::ListCtrl {
public:
    CMyListCtrl() = default;

    // The list window with its seven columns; false when the window could not be created.
    virtual bool Create(unsigned style, const window::Rect& rect, window::Wnd* parent, int id);

    // Appends the rows of slots 0 .. count - 1; the caller empties the list first.
    void Refill();
    // Reads "Makro.dat" from the table's folder, with the program's claim on it; a missing file
    // leaves the table as it is.
    void Load(ClaimResult claim);
    // What Load found and decided, which every Save of the run honours.
    const MakroFileState& File() const { return m_file; }
    // Rewrites "Makro.dat"; a file that cannot be written is reported in a message box.
    void Save();
    // Removes the macro in slot `index` and rebuilds the rows.
    void DeleteMacro(int index);

    MakroTable table;

private:
    MakroFileState m_file;
};

// Inserts the row of one macro at `row` (not beyond the current row count).
void InsertMacroRow(window::ListCtrl& list, int row, std::string name, std::uint16_t houseCode,
                    std::uint8_t address, std::uint8_t command, std::uint8_t input,
                    std::uint8_t flags, std::uint16_t time);
// Inserts the row of one action into a macro's action list at `row` (likewise).
void InsertActionRow(window::ListCtrl& list, int row, const MakroAction& action);

}  // namespace korvo::store
