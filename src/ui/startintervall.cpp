#include "ui/startintervall.h"

#include <ctime>

#include "platform/window/datetimectrl.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "store/clock.h"
#include "store/makro.h"
#include "ui/messages.h"

namespace korvo::ui {

CStartIntervall::CStartIntervall() : window::Dialog(res::DialogTemplate(res::IDD_STARTINTERVALL)) {}

bool CStartIntervall::OnInitDialog() {
    // The picker starts at the current time, read through the program's clock.
    if (auto* picker = GetDlgItem<window::DateTimeCtrl>(res::IDC_STARTZEIT))
        picker->SetTime(store::CurrentTime());
    return true;
}

void CStartIntervall::OnOK() {
    auto* picker = GetDlgItem<window::DateTimeCtrl>(res::IDC_STARTZEIT);
    if (!picker) return;
    const std::tm picked = store::LocalTime(picker->GetTime());
    // The picker shows the PC's local time, so "now" is the PC's local time of day as well,
    // in summer as in winter.
    const std::time_t now = store::CurrentTime();
    const std::tm current = store::LocalTime(now);
    const bool accepted = picked.tm_hour > current.tm_hour ||
                          (picked.tm_hour == current.tm_hour && picked.tm_min >= current.tm_min);
    if (!accepted) {
        MessageBox(kStartInPastText, kStartInPastCaption, window::MB_ICONHAND | window::MB_OK);
        picker->SetTime(now);
        return;
    }
    m_start = store::ScheduleTime(picked.tm_hour, picked.tm_min);
    window::Dialog::OnOK();
}

}  // namespace korvo::ui
