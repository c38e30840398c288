#pragma once

#include <QAccessible>
#include <QImage>
#include <QWidget>
#include <ctime>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/listctrl.h"
#include "platform/window/modalhook.h"

class QMenu;
class QWidget;

namespace korvo::uitest {

// Plays the person: runs a queued script for each modal dialog, answers every message box
// with OK, and records both in order.
class UiDriver : public window::ModalHook {
public:
    using Script = std::function<void(window::Dialog&)>;

    UiDriver();
    ~UiDriver() override;

    // The script for the next dialog with this template id. A dialog without one fails the
    // test and is cancelled.
    void Expect(int templateId, Script script);

    struct Box {
        std::string text;     // UTF-8, with the path of the call on a last line
        std::string caption;  // UTF-8
        unsigned type = 0;
        const window::Wnd* owner = nullptr;
        bool waitCursor = false;  // shown while the box came up
    };
    std::vector<Box> boxes;
    std::vector<int> dialogs;  // template ids in order of opening
    // Also called for each box before it is answered.
    std::function<void(const Box&)> onBox;
    // Called when a window was painted at once (the program is about to block).
    std::function<void(const window::Wnd&)> onUpdateWindow;

    int OnMessageBox(const window::MessageBoxCall& call) override;
    void OnModal(window::Dialog& dialog) override;
    void OnUpdateWindow(const window::Wnd& wnd) override;

private:
    std::deque<std::pair<int, Script>> m_scripts;
    window::ScopedModalHook m_installed;
};

std::string Utf8(std::string_view ansi);
std::string Ansi(std::string_view utf8);

// What a person does, by control id.
void Click(window::Wnd& parent, int id);
// Selects the field's whole text and types `utf8` in its place.
void Type(window::Wnd& parent, int id, std::string_view utf8);
// Types `utf8` where the field's cursor stands, or pastes it there with Ctrl+V.
void TypeHere(QWidget* field, std::string_view utf8);
void PasteHere(QWidget* field, std::string_view utf8);
void PressEscape(window::Wnd& dialog);
void PressEnter(window::Wnd& dialog);
void PressCloseBox(window::Wnd& window);
// Sets the picker to `time` the way the user's arrows would (a change notification follows).
void PickTime(window::Wnd& parent, int id, std::time_t time);
void PickComboEntry(window::Wnd& parent, int id, int index);
// Clicks into the picker's hour (0), minute (1) or second (2) where the person sees it, in the
// active window as a person's click is.
void ClickTimeSection(window::Wnd& parent, int id, int section);
// Types `keys` (ASCII) where the focus is.
void TypeKeys(window::Wnd& dialog, const char* keys);
// Clicks the rows, the later ones with Ctrl held; an empty list clicks beside every row.
void SelectRows(window::ListCtrl& list, std::initializer_list<int> rows);
// Double-clicks row `row`, or the empty space below the rows for -1.
void DoubleClickRow(window::ListCtrl& list, int row);
// Right-clicks the middle of `target` and hands the menu that comes up to `onMenu`, then
// closes it; false when no menu came up.
bool RightClick(QWidget* target, const std::function<void(QMenu&)>& onMenu);

// What the screen shows of a control, and what its window draws there now; the two are equal
// once the control's latest state has reached the screen.
QImage OnScreen(const window::Wnd& control);
QImage Drawn(const window::Wnd& control);

// A child of a window as a screen reader finds it in the window's accessibility tree.
struct ReadControl {
    const QObject* object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    std::string name;   // UTF-8, as all of these
    std::string label;  // the name of the label that the label relation points to, if any
    std::string value;
    bool hidden = false;
    bool disabled = false;
    bool readOnly = false;
    // What a reader announces it by. On Linux a combo box's own name is its entry, as AT-SPI
    // has it, and its label comes through the relation.
    const std::string& Announced() const { return label.empty() ? name : label; }
};
std::vector<ReadControl> ReadAloud(const window::Wnd& window);
// One line per child: role, the name it is announced by, its value and state.
std::string DescribeAloud(const window::Wnd& window);

// Descriptors of this process open on `path`: whether a port was left open.
int OpenDescriptors(const std::string& path);

// A local time of today, for tests that set the clock.
std::time_t LocalTimeToday(int hour, int minute, int second);

}  // namespace korvo::uitest
