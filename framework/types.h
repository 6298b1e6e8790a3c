#pragma once
// Values the window framework shares with the program, numbered as Windows
// numbers them: dialog answers and the IDs every dialog knows, message box
// types, control notifications, list and combo box constants, show commands
// and system-menu commands. Plain constants, so handlers and tests name no
// toolkit.

// Answers of a dialog or a box; IDOK and IDCANCEL are also the IDs of the
// buttons that run OnOK and OnCancel.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// A control without an ID of its own (labels, group boxes).
constexpr int IDC_STATIC = -1;

// Message box types.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;

// Control notifications the event table can map.
constexpr int BN_CLICKED = 0;          // button pressed
constexpr int CBN_SELCHANGE = 1;       // combo box: the user chose an item
constexpr int EN_CHANGE = 0x0300;      // edit: its text changed, also when set by the program
constexpr int LVN_ITEMCHANGED = -101;  // list view: which row is selected changed

// Combo box: no such item.
constexpr int CB_ERR = -1;

// List view column formats, item states and search flags.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr unsigned LVIS_SELECTED = 0x0002;
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_SELECTED = 0x0002;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// AnimateWindow: grow from the centre.
constexpr unsigned AW_CENTER = 0x00000010;

// System-menu commands of the window manager.
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;

// System metrics: the size of an icon.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;

// An icon: its resource ID, whose images the backend loads.
using HICON = int;
