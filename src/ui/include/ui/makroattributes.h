#pragma once

#include <cstdint>

#include "platform/window/dialog.h"
#include "platform/window/listctrl.h"
#include "store/makro.h"
#include "store/mylistctrl.h"

namespace korvo::ui {

// Dialog 104 "Makroeigenschaften": name, radio trigger, contact input, schedule and actions of
// the macro in one slot of the store. The action list's edits go into the record at once;
// "Speichern und Beenden" writes the other fields and saves the file.
class CMakroAttributes : public window::Dialog {
public:
    CMakroAttributes(store::CMyListCtrl* store, std::int32_t slot, std::int32_t isNew);

    bool OnCommand(int id, int code) override;
    bool OnNotify(int id, int code, int item) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    store::Makro& Record() const;

    void OnWeekday();
    void OnInterval();
    void OnCommandChanged();
    void ShowTrigger(std::uint16_t houseCode, std::uint8_t address);
    void OnTimeChanged();
    // weekday: a weekday box was clicked, else "Intervall".
    void UpdateScheduleControls(bool weekday);
    void CollectSchedule(std::uint16_t& time, std::uint8_t& flags) const;
    void SetPickerTime(int hour, int minute);
    // The weekday boxes by the bits of the flags: bit 0 Sunday ... bit 6 Saturday.
    void SetWeekdays(std::uint8_t flags);
    std::uint8_t CheckedWeekdays() const;

    void OnAddAction();
    void OnActionDblClk(int item);
    void OnDeleteAction();
    void OnMoveUp();
    void OnMoveDown();
    void MoveSelected(int up);
    int RefillActions();
    void AddActionRow(const store::MakroAction& action);

    void OnLearnSender();

    window::ListCtrl* m_actionList = nullptr;  // control 1004 of the template
    store::CMyListCtrl* m_store;
    std::int32_t m_slot;
    std::int32_t m_isNew;
};

}  // namespace korvo::ui
