#pragma once

#include <cstdint>

#include "platform/window/dialog.h"

namespace korvo::ui {

// Dialog 103 "Hauscode eingeben": the default house code, checked on OK or drawn with "Neu".
class CHauscode : public window::Dialog {
public:
    CHauscode();

    bool OnCommand(int id, int code) override;

    std::int32_t houseCode = 0;  // plain 8-digit decimal

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnClose() override;

private:
    void OnNew();
};

}  // namespace korvo::ui
