#pragma once

#include <string>
#include <string_view>

#include "platform/window/wnd.h"

namespace korvo::window {

inline constexpr int CB_ERR = -1;

// A pick from the list by the user sends CBN_SELCHANGE to the parent; text typed into the
// edit field sends nothing.
class ComboBox : public Wnd {
public:
    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);  // -1 appends
    int DeleteString(int index);                         // remaining count or CB_ERR
    void ResetContent();
    int GetCount() const;
    int SetCurSel(int index);  // -1 clears; CB_ERR for an index outside the list
    int GetCurSel() const;
    std::string GetLBText(int index) const;
};

}  // namespace korvo::window
