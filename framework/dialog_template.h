#pragma once
// A window template as data: the window's caption, client size, font and
// styles, and every control's ID, kind, text, dialog-unit rectangle and
// style, in template order, which is also the tab order and the stacking
// order. The program hands its templates to the framework at start
// (framework/resources.h); each backend builds a CDialog's window from its
// template alone. Texts are code page 936 bytes; no toolkit.

#include <span>

namespace tpl {

enum class ControlKind { GroupBox, ListView, Label, ComboBox, Edit, Button, Icon };

// Control styles, one bit each.
enum ControlStyle : unsigned {
  kTabStop = 1u << 0,
  kGroup = 1u << 1,        // starts a group
  kReadOnly = 1u << 2,     // edit
  kUpperCase = 1u << 3,    // edit: typed and set text turns upper case
  kDefault = 1u << 4,      // button: the default push button
  kDisabled = 1u << 5,
  kSorted = 1u << 6,       // combo box
  kDropDownList = 1u << 7, // combo box without an edit part
  kVScroll = 1u << 8,
  kAutoHScroll = 1u << 9,  // edit
  kBorder = 1u << 10,
  kReport = 1u << 11,      // list view: report view
  kSingleSel = 1u << 12,   // list view
  kLeft = 1u << 13,        // text left-aligned
  kNoPrefix = 1u << 14,    // label: '&' is shown, not a mnemonic
  kWordWrap = 1u << 15,    // label: text wraps within the label
};

// Window styles of a template.
enum WindowStyle : unsigned {
  kWsCaption = 1u << 0,
  kWsSysMenu = 1u << 1,
  kWsMinimizeBox = 1u << 2,
  kWsModalFrame = 1u << 3,
  kWsAppWindow = 1u << 4,  // its own taskbar entry
  kWsPopup = 1u << 5,
};

struct ControlTemplate {
  int id;              // IDC_STATIC when the control has none
  ControlKind kind;
  const char* text;    // code page 936; for an icon control, the icon's resource ID as text
  int x, y, cx, cy;    // dialog units
  unsigned style;      // ControlStyle bits
};

struct DialogTemplate {
  int id;
  const char* caption;  // code page 936
  int cx, cy;           // client size, dialog units
  const char* fontFace; // code page 936
  int pointSize;
  unsigned style;       // WindowStyle bits
  std::span<const ControlTemplate> controls;
};

}  // namespace tpl
