#pragma once

#include <string>
#include <string_view>

#include "platform/window/geometry.h"
#include "platform/window/wnd.h"

namespace korvo::window {

// A list view in report mode. A double-click by the user sends NM_DBLCLK with the row hit
// (-1 for none) to the parent.
class ListCtrl : public Wnd {
public:
    ListCtrl();
    ~ListCtrl() override;

    // Style: WS_ and LVS_ flags; the list is always in report mode.
    bool Create(unsigned style, const Rect& rect, Wnd* parent, int id);

    int InsertColumn(int column, std::string_view heading, int format = LVCFMT_LEFT,
                     int width = -1);
    int GetColumnCount() const;
    std::string GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;  // pixels

    int InsertItem(int row, std::string_view text);  // the row's index, or -1
    bool SetItemText(int row, int column, std::string_view text);
    std::string GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const;

    // LVNI_SELECTED: the first selected row after `start` (-1 for the first), or -1.
    int GetNextItem(int start, int flags) const;
    void SetItemSelected(int row, bool selected);
    int GetSelectedCount() const;
};

}  // namespace korvo::window
