#pragma once

#include <ctime>

#include "platform/window/wnd.h"

namespace korvo::window {

// The date-time picker in time format. It holds a calendar time and shows it in local time;
// a change by the user sends DTN_DATETIMECHANGE to the parent.
class DateTimeCtrl : public Wnd {
public:
    void SetTime(std::time_t time);
    std::time_t GetTime() const;
};

}  // namespace korvo::window
