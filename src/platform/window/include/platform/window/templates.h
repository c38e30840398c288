#pragma once

#include <span>

// Resources as data: dialog templates, menus, toolbars, accelerators and strings, in the shape
// that src/res fills in. Texts are code page 1252.
namespace korvo::window {

// IDC_STATIC: a control that nobody addresses.
inline constexpr int kNoId = -1;

enum class ControlKind {
    PushButton,
    CheckBox,  // automatic check box
    GroupBox,
    Static,  // text
    Icon,    // static picture of the application icon
    Edit,
    ComboBox,    // drop-down with an edit field unless kDropList
    ListView,    // report mode
    TimePicker,  // date-time picker in time format
};

// Control styles of a template.
namespace style {
inline constexpr unsigned kVisible = 1u << 0;
inline constexpr unsigned kDisabled = 1u << 1;
inline constexpr unsigned kDefault = 1u << 2;  // default push button
inline constexpr unsigned kTabStop = 1u << 3;
inline constexpr unsigned kGroup = 1u << 4;  // starts a group for the arrow keys
inline constexpr unsigned kBorder = 1u << 5;
inline constexpr unsigned kReadOnly = 1u << 6;
inline constexpr unsigned kDigits = 1u << 7;       // only digits can be typed
inline constexpr unsigned kMultiLine = 1u << 8;    // edit: several lines; button: CR LF breaks
inline constexpr unsigned kAutoHScroll = 1u << 9;  // multi-line edit: no wrapping, scrolls sideways
inline constexpr unsigned kVScroll = 1u << 10;     // combo box: its list scrolls
inline constexpr unsigned kDropList = 1u << 11;    // combo box without edit field
inline constexpr unsigned kSingleSel = 1u << 12;   // list view: one selected row at most
inline constexpr unsigned kNoPrefix = 1u << 13;    // static: '&' is shown, not a mnemonic
inline constexpr unsigned kRight = 1u << 16;       // right-aligned
inline constexpr unsigned kCenter = 1u << 17;      // static: centred
}  // namespace style

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    unsigned styles;
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontName;
    int pointSize;
    int cx, cy;                                 // client size in dialog units
    std::span<const ControlTemplate> controls;  // template order is tab order
};

enum class MenuKind { Popup, End, Command, Separator };

// A menu as a flat list: Popup opens a sub-menu, End closes it.
struct MenuEntry {
    MenuKind kind;
    const char* text;
    int id;
};

struct ToolbarTemplate {
    int id;
    int imageWidth;  // pixels of one button picture
    int imageHeight;
    std::span<const int> items;  // command ids in order; 0 is a separator
    const char* const* bitmap;   // XPM strip, one picture per command in order
};

inline constexpr unsigned kModControl = 1u << 0;
inline constexpr unsigned kModShift = 1u << 1;
inline constexpr unsigned kModAlt = 1u << 2;

struct Accelerator {
    char key;  // virtual key: 'A'..'Z', '0'..'9'
    unsigned modifiers;
    int command;
};

struct StringEntry {
    int id;
    const char* text;
};

}  // namespace korvo::window
