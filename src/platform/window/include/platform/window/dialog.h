#pragma once

#include "platform/window/templates.h"
#include "platform/window/wnd.h"

namespace korvo::window {

// A modal dialog built from a template. Without a parent it is owned by the modal dialog that
// runs when it opens, or else by the main window.
// The user's OK (button 1, Enter) reaches OnOK; Escape and button 2 reach OnCancel; the close
// box reaches OnClose, which cancels unless overridden.
class Dialog : public Wnd {
public:
    explicit Dialog(const DialogTemplate& dialogTemplate, Wnd* parent = nullptr);
    ~Dialog() override;

    // IDOK, IDCANCEL or another EndDialog result; -1 when the dialog could not run.
    int DoModal();
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }

    const DialogTemplate& Template() const { return m_template; }
    // The window that owns the running dialog.
    Wnd* GetOwner() const { return m_runningOwner; }
    // The innermost modal dialog that runs, or nullptr.
    static Dialog* Running();

    bool OnCommand(int id, int code) override;

protected:
    // True: the focus goes to the first visible and enabled tab stop.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnClose();

private:
    class Widget;  // the Qt dialog, which hands the user's keys and close box to the handlers
    void CreateFromTemplate();

    const DialogTemplate& m_template;
    Wnd* m_owner;
    Wnd* m_runningOwner = nullptr;
    Dialog* m_outer = nullptr;  // the dialog that ran when this one opened
    bool m_ended = false;
    int m_result = -1;
};

}  // namespace korvo::window
