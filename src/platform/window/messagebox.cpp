#include "platform/window/messagebox.h"

#include <QMessageBox>

#include "detail/messageboxwidget.h"
#include "detail/wndimpl.h"
#include "platform/window/application.h"
#include "platform/window/dialog.h"
#include "platform/window/framewnd.h"
#include "platform/window/modalhook.h"
#include "platform/window/wnd.h"

namespace korvo::window {

namespace {

std::string& Title() {
    static std::string title;
    return title;
}

}  // namespace

void SetAppTitle(std::string_view title) { Title() = std::string(title); }
const std::string& AppTitle() { return Title(); }

int MessageBox(const Wnd* owner, std::string_view text, const char* caption, unsigned type) {
    return MessageBoxWithPath(owner, text, {}, caption, type);
}

int MessageBoxWithPath(const Wnd* owner, std::string_view text, std::string_view path,
                       const char* caption, unsigned type) {
    // Without an owner the box belongs to the modal dialog that runs, as the active window.
    if (!owner) owner = Dialog::Running();
    if (!owner) owner = Application::MainWnd();
    MessageBoxCall call{std::string(text), std::string(path),
                        caption ? std::string(caption) : AppTitle(), type, owner};
    if (ModalHook* hook = InstalledModalHook()) return hook->OnMessageBox(call);

    // It stands on top of the running dialog, also when a window below it is its owner.
    const Wnd* above = Dialog::Running() ? static_cast<const Wnd*>(Dialog::Running()) : owner;
    QWidget* parent = above ? NativeWidget(*above) : nullptr;
    QMessageBox box(parent ? parent->window() : nullptr);
    const auto results = SetUpMessageBox(box, call);
    box.exec();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button) return result;
    return results.back().second;
}

// Defined with the boxes, which find their owner among the dialogs: the base window knows none.
int Wnd::MessageBox(std::string_view text, const char* caption, unsigned type) const {
    return window::MessageBox(this, text, caption, type);
}

int AfxMessageBox(std::string_view text, unsigned type) {
    if ((type & MB_ICONMASK) == 0 && (type & MB_TYPEMASK) == MB_OK) type |= MB_ICONEXCLAMATION;
    return MessageBox(nullptr, text, nullptr, type);
}

}  // namespace korvo::window
