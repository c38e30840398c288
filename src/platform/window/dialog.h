#pragma once

#include "platform/window/dialogunits.h"
#include "platform/window/templates.h"
#include "platform/window/wnd.h"

namespace korvo::window {

// A modal dialog built from a template. Without a parent the main window owns it.
// The user's OK (button 1, Enter) reaches OnOK; Escape and button 2 reach OnCancel; the close
// box reaches OnClose, which cancels unless overridden.
class Dialog : public Wnd {
public:
    explicit Dialog(const DialogTemplate& dialogTemplate, Wnd* parent = nullptr);
    ~Dialog() override;

    // IDOK, IDCANCEL or another EndDialog result; -1 when the dialog could not run.
    int DoModal();
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }

    const DialogTemplate& Template() const { return template_; }
    BaseUnits GetBaseUnits() const { return base_; }

    bool OnCommand(int id, int code) override;

    // Called by the dialog's window; not part of the program's use.
    void HandleClose() { OnClose(); }

protected:
    // True: the focus goes to the first visible and enabled tab stop.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnClose();

private:
    void CreateFromTemplate();

    const DialogTemplate& template_;
    Wnd* owner_;
    BaseUnits base_{};
    bool ended_ = false;
    int result_ = -1;
};

}  // namespace korvo::window
