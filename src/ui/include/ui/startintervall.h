#pragma once

#include <cstdint>

#include "platform/window/dialog.h"

namespace korvo::ui {

// Dialog 136 "Startzeit eingeben": the start time of the interval macros, not before now.
class CStartIntervall : public window::Dialog {
public:
    CStartIntervall();

    std::int32_t m_start = 0;  // hour << 8 | minute, written only by an accepted OK

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

}  // namespace korvo::ui
