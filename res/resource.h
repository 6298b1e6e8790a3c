#pragma once
// Resource IDs of Tolvane's windows, strings and icon. Control IDs are the
// numbers the event table and the data exchange bind by. IDOK, IDCANCEL and
// IDC_STATIC, which every dialog knows, are the framework's
// (framework/types.h).

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_TOLVANE_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;

// System-menu command of the About item; the low 4 bits are the window
// manager's own and are ignored when it is matched.
constexpr unsigned IDM_ABOUTBOX = 0x0010;

constexpr int IDC_HOST_LIST = 1000;
constexpr int IDC_ADAPTER = 1001;
constexpr int IDC_DESCRIPTION = 1002;
constexpr int IDC_MAC = 1003;
constexpr int IDC_ADDRESS = 1004;
constexpr int IDC_MASK = 1005;
constexpr int IDC_TYPE = 1006;
constexpr int IDC_PROBE = 1007;
constexpr int IDC_CLEAR_LIST = 1008;
constexpr int IDC_SAVE_LIST = 1009;
constexpr int IDC_LOAD_LIST = 1010;
constexpr int IDC_WAKE = 1011;
constexpr int IDC_MAC1 = 1012;
constexpr int IDC_MAC2 = 1013;
constexpr int IDC_MAC3 = 1014;
constexpr int IDC_MAC4 = 1015;
constexpr int IDC_MAC5 = 1016;
constexpr int IDC_MAC6 = 1017;
