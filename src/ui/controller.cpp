/*
 * Opens the controller port and binds the codec to it; on failure it shows the access error and
 * leaves the codec unbound.
 */
#include "ui/controller.h"

#include "ui/messages.h"

namespace korvo::ui {

bool OpenController(const window::Wnd& owner, link::ComCP2102& port, link::ComProtocol& codec) {
    if (!port.OpenDevice()) {
        owner.MessageBox(kAccessErrorText, kAccessErrorCaption,
                         window::MB_ICONHAND | window::MB_OK);
        return false;
    }
    codec.port = &port;
    return true;
}

}  // namespace korvo::ui
