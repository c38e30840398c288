#pragma once

#include <cstdint>
#include <string>

#include "platform/window/dialog.h"
#include "platform/window/listctrl.h"
#include "store/actiontime.h"
#include "store/mylistctrl.h"

namespace korvo::ui {

// Dialog 105 "Aktionseigenschaften": one action of a macro. "OK" writes it into the record and
// the macro dialog's action list; "Senden" sends it to the controller at once.
class CNewEntry : public window::Dialog {
public:
    CNewEntry(std::int32_t macroSlot, store::CMyListCtrl* store, window::ListCtrl* actionList,
              std::int32_t isNew, std::uint8_t actionSlot);

    bool OnCommand(int id, int code) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ConfigureTimeControls(std::int32_t command);
    void ShowTime(bool relist);
    void OnFactorChanged();
    void OnBasisChanged();
    void OnCommandChanged();
    void OnSend();
    // Both fields are tested, the house code first; false when one was refused.
    bool TestFields(std::uint32_t& houseCode, std::uint32_t& address);
    void StoreAction(std::uint8_t slot, std::uint32_t houseCode, std::uint32_t address,
                     std::uint8_t command, const std::string& comment);
    std::uint8_t SelectedCommand() const;

    std::int32_t m_macroSlot;
    store::CMyListCtrl* m_store;
    window::ListCtrl* m_actionList;
    std::int32_t m_isNew;
    std::uint8_t m_actionSlot;
    // The time byte and what the factor box, the basis box and "Zeit" show of it.
    store::ActionTime m_time;
};

}  // namespace korvo::ui
