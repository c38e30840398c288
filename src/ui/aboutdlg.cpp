/*
 * Fills the about box with the controller's firmware version and clock. It asks the controller
 * through a port opened only for this dialog and closes that port before returning. The fields
 * keep the queried texts only when the port opens and both queries succeed. In every other case
 * both fields are overwritten with placeholder texts.
 */
#include "ui/aboutdlg.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "link/comcp2102.h"
#include "link/commands.h"
#include "link/comprotocol.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "ui/controller.h"
#include "ui/messages.h"

namespace korvo::ui {

CAboutDlg::CAboutDlg() : window::Dialog(res::DialogTemplate(res::IDD_ABOUTBOX)) {}

bool CAboutDlg::OnInitDialog() {
    link::ComCP2102 port;
    link::ComProtocol codec;
    bool available = false;
    if (OpenController(*this, port, codec)) {
        std::uint16_t version = 0;
        if (link::QueryFirmwareVersion(codec, version)) {
            char text[64];
            // The version counts hundredths, so 123 shows as "1.23" and 105 as "1.05".
            std::snprintf(text, sizeof text, "Firmware Version: %d.%02d", version / 100,
                          version % 100);
            SetDlgItemText(res::IDC_FIRMWARE, text);
            std::array<std::uint8_t, 6> clock{};
            if (link::QueryClock(codec, clock)) {
                // Each of the six clock bytes is BCD. They are printed in array order as
                // dd.mm.20yy hh:mm:ss.
                std::snprintf(text, sizeof text, "%02d.%02d.20%02d  %02d:%02d:%02d",
                              link::FromBcd(clock[0]), link::FromBcd(clock[1]),
                              link::FromBcd(clock[2]), link::FromBcd(clock[3]),
                              link::FromBcd(clock[4]), link::FromBcd(clock[5]));
                SetDlgItemText(res::IDC_UHRZEIT, text);
                available = true;
            }
        }
        port.Close();
    }
    if (!available) {
        SetDlgItemText(res::IDC_FIRMWARE, "Firmware Version: n.a.");
        SetDlgItemText(res::IDC_UHRZEIT, " ");
    }
    return true;
}

}  // namespace korvo::ui
