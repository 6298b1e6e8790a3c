// Smoke test of the Windows program under Wine: opens the real main window
// (CTolvaneDlg over the Win32 backend, platform stubbed) and checks what the
// system sees of it: caption, the 35 controls in template order with their
// classes, the list view's styles and columns, the About item in the system
// menu and the About box it opens, the icons (drag icon, minimised paint),
// the host list's selection rule, the Probe tooltip, a message box's caption
// and owner, the version record, and the adapter panel's Chinese
// description. Presses neither Wake nor Probe.

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/tolvane_app.h"
#include "app/tolvane_dlg.h"
#include "framework/resources.h"
#include "framework/win32/win32_backend.h"
#include "res/resource.h"
#include "res/strings936.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++g_failures;
}

const wchar_t* ClassFor(tpl::ControlKind kind) {
  switch (kind) {
    case tpl::ControlKind::GroupBox:
    case tpl::ControlKind::Button: return L"Button";
    case tpl::ControlKind::ListView: return L"SysListView32";
    case tpl::ControlKind::ComboBox: return L"ComboBox";
    case tpl::ControlKind::Edit: return L"Edit";
    default: return L"Static";
  }
}

// A dialog-class window with this caption that appears within 5 s, as seen
// from another thread while the UI thread sits in the box's modal loop.
struct Seen {
  HWND window = nullptr;
  HWND owner = nullptr;
  int children = 0;
  RECT rect{};
};

std::thread WatchFor(const wchar_t* caption, Seen& seen) {
  return std::thread([caption, &seen] {
    // Visible: the dialog manager has made its controls and run WM_INITDIALOG.
    for (int i = 0; i < 100 && !seen.window; ++i) {
      const HWND found = FindWindowW(L"#32770", caption);
      if (found && IsWindowVisible(found)) seen.window = found;
      else Sleep(50);
    }
    if (!seen.window) return;
    seen.owner = GetWindow(seen.window, GW_OWNER);
    GetWindowRect(seen.window, &seen.rect);
    for (HWND c = GetWindow(seen.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++seen.children;
    PostMessageW(seen.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
}

void CheckControls(HWND hwnd) {
  const tpl::DialogTemplate* tmpl = AfxFindDialogTemplate(IDD_TOLVANE_DIALOG);
  size_t n = 0;
  bool inOrder = true;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++n) {
    if (n >= tmpl->controls.size()) continue;
    const tpl::ControlTemplate& ctl = tmpl->controls[n];
    wchar_t cls[64] = {};
    GetClassNameW(c, cls, 64);
    if (static_cast<short>(GetDlgCtrlID(c)) != ctl.id || lstrcmpiW(cls, ClassFor(ctl.kind)) != 0) {
      std::printf("     control %zu: id %d class %ls\n", n, GetDlgCtrlID(c), cls);
      inOrder = false;
    }
  }
  Check(n == 35, "35 controls");
  Check(inOrder, "controls in template order, each of its class");
}

void CheckHostList(HWND hwnd) {
  const HWND list = GetDlgItem(hwnd, IDC_HOST_LIST);
  const auto ex = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  Check((ex & 0x21) == 0x21, "host list: full-row select and grid lines");
  Check((GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT, "host list: report view");
  wchar_t heading[32] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = heading;
  col.cchTextMax = 32;
  // 95 and 115 px at 96 DPI, scaled as the dialog's own units are.
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  std::printf("     at %d DPI\n", dpi);
  SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  Check(std::wstring(heading) == L"IP地址" && col.cx == MulDiv(95, dpi, 96), "column 0: IP地址, 95 px at 96 DPI");
  SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
  Check(std::wstring(heading) == L"MAC地址" && col.cx == MulDiv(115, dpi, 96), "column 1: MAC地址, 115 px at 96 DPI");
}

void CheckSystemMenu(HWND hwnd) {
  const HMENU menu = GetSystemMenu(hwnd, FALSE);
  wchar_t text[64] = {};
  GetMenuStringW(menu, IDM_ABOUTBOX, text, 64, MF_BYCOMMAND);
  Check(std::wstring(text) == L"关于 Tolvane(&A)...", "system menu: the About item");
  int about = -1;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuItemID(menu, i) == IDM_ABOUTBOX) about = i;
  Check(about > 0 && (GetMenuState(menu, static_cast<UINT>(about - 1), MF_BYPOSITION) & MF_SEPARATOR),
        "system menu: a separator before it");
}

void CheckVersion() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  std::string data(size, '\0');
  bool ok = size && GetFileVersionInfoW(path, 0, size, data.data());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ok = ok && VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
  Check(ok && fixed->dwFileVersionMS == 0x00010005 && fixed->dwFileVersionLS == 0, "file version 1.5.0.0");
  wchar_t* product = nullptr;
  ok = ok && VerQueryValueW(data.data(), L"\\StringFileInfo\\080403a8\\ProductName",
                            reinterpret_cast<void**>(&product), &length);
  Check(ok && std::wstring(product) == L"Marisell", "version strings: Chinese (PRC), 936, Marisell");
}

// The host list's selection rule through the real list view: a row the
// program selects runs the handler (the MAC fields fill in), rows added or
// all removed run nothing (the fields keep their text), and a selected row
// keeps its selection when rows are added above it.
void CheckSelectionRule(CTolvaneDlg& dlg) {
  const HWND mac1 = GetDlgItem(Hwnd(&dlg), IDC_MAC1);
  dlg.AddHostRow("198.18.0.20", "02-00-5E-10-00-02");
  Check(WindowTextW(mac1).empty(), "adding a row runs no handler");
  dlg.HostList()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Check(WindowTextW(mac1) == L"02" && dlg.m_strMac6 == "02", "selecting a row fills the MAC fields");
  dlg.AddHostRow("198.18.0.21", "02-00-5E-10-00-03");
  const HWND list = GetDlgItem(Hwnd(&dlg), IDC_HOST_LIST);
  wchar_t shown[32] = {};
  LVITEMW cell{};
  cell.iSubItem = 1;
  cell.pszText = shown;
  cell.cchTextMax = 32;
  SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&cell));
  Check(dlg.HostList()->GetNextItem(-1, LVNI_SELECTED) == 1 && std::wstring(shown) == L"02-00-5E-10-00-02",
        "a row added above the selected one: the selection moves down with its row, which shows its MAC");
  dlg.HostList()->DeleteAllItems();
  Check(WindowTextW(mac1) == L"02" && dlg.m_strMac6 == "02", "adding and deleting rows run no handler");
}

}  // namespace

int main() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  CTolvaneDlg dlg;
  theApp.m_pMainWnd = &dlg;
  Check(dlg.Create(), "main window created");
  const HWND hwnd = Hwnd(&dlg);
  Check(WindowTextW(hwnd) == L"Marisell", "caption Marisell");
  Check(IsWindowVisible(hwnd), "revealed");
  CheckControls(hwnd);
  Check(WindowTextW(GetDlgItem(hwnd, IDC_DESCRIPTION)) == L"Smoke Test 以太网控制器",
        "adapter panel: the platform's UTF-8 description shown whole");
  CheckHostList(hwnd);
  CheckSystemMenu(hwnd);
  Check(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) && SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0),
        "big and small icons");
  Check(SendMessageW(hwnd, WM_QUERYDRAGICON, 0, 0) != 0, "drag icon");
  // Painted minimised through OnPaint (the icon centred), then back.
  ShowWindow(hwnd, SW_MINIMIZE);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Check(IsIconic(hwnd) && GetUpdateRect(hwnd, nullptr, FALSE) == FALSE, "minimised paint ends the request");
  ShowWindow(hwnd, SW_RESTORE);
  CheckVersion();
  CheckSelectionRule(dlg);
  Check(dlg.GetDlgItem(IDC_PROBE)->GetToolTip().rfind(res::str::kNeighbourTableEngineLine, 0) == 0,
        "Probe tooltip names the sweep engine");

  {
    Seen box;
    std::thread watch = WatchFor(L"tolvane_smoke", box);
    const int answer = dlg.MessageBox("smoke", MB_OK);
    watch.join();
    Check(box.window && box.owner == hwnd && answer == IDOK, "message box: exe name as caption, owned by the window");
  }
  {
    Seen box;
    std::thread watch = WatchFor(L"tolvane_smoke", box);
    AfxMessageBox("smoke");
    watch.join();
    Check(box.window && box.owner == hwnd, "AfxMessageBox: owned by the main window's last active pop-up");
  }
  {
    Seen about;
    std::thread watch = WatchFor(L"关于 Marisell1.5", about);
    SendMessageW(hwnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    watch.join();
    Check(about.window && about.owner == hwnd && about.children == 5, "About item opens the About box");
    RECT main;
    GetWindowRect(hwnd, &main);
    const auto off = [](LONG a1, LONG a2, LONG b1, LONG b2) { return std::abs((a1 + a2) - (b1 + b2)) / 2; };
    Check(off(about.rect.left, about.rect.right, main.left, main.right) <= 1 &&
              off(about.rect.top, about.rect.bottom, main.top, main.bottom) <= 1,
          "the About box opens centred over the main window");
  }

  theApp.m_pMainWnd = nullptr;
  std::printf("%d failure(s)\n", g_failures);
  return g_failures == 0 ? 0 : 1;
}
