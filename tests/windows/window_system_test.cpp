// The main window as only the Windows system can show it, under Wine: the
// controls' window classes in template order, the list view's styles and
// its columns scaled to the screen's DPI, the About item of the system menu
// and the About box it opens through the window procedure, the icons and
// the minimised paint, the version record, and the Probe tooltip naming the
// Windows sweep engine. The window's behaviour is checked on both backends
// by tests/dialog/. Presses neither Wake nor Probe.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tolvane_dlg.h"
#include "framework/resources.h"
#include "platform/arp.h"
#include "platform/system.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "tests/common/dialog_harness.h"
#include "tests/common/ui_input.h"

// After the tests' own headers: <windows.h> must not rewrite their names.
#include "framework/win32/win32_backend.h"

namespace {

class WindowSystemTest : public ::testing::Test, protected testing_support::DialogHarness {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenWindow()); }
  void TearDown() override { CloseWindow(); }
  HWND Window() const { return Hwnd(m_dlg.get()); }
};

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

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

TEST_F(WindowSystemTest, ControlsAreTheTemplatesClassesInOrder) {
  const tpl::DialogTemplate* tmpl = AfxFindDialogTemplate(IDD_TOLVANE_DIALOG);
  size_t n = 0;
  for (HWND c = GetWindow(Window(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++n) {
    ASSERT_LT(n, tmpl->controls.size());
    const tpl::ControlTemplate& ctl = tmpl->controls[n];
    wchar_t cls[64] = {};
    GetClassNameW(c, cls, 64);
    EXPECT_EQ(static_cast<short>(GetDlgCtrlID(c)), ctl.id) << "control " << n;
    EXPECT_EQ(lstrcmpiW(cls, ClassFor(ctl.kind)), 0) << "control " << n << ": " << NarrowUtf8(cls);
  }
  EXPECT_EQ(n, 35u);
}

// Run once more at 150 % by tests/win32_smoke/run.sh: the columns scale as
// the dialog's own units do.
TEST_F(WindowSystemTest, HostListIsAGridReportWithColumnsAtTheScreensDpi) {
  const HWND list = GetDlgItem(Window(), IDC_HOST_LIST);
  const auto ex = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_EQ(ex & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  const int dpi = ScreenDpi();
  RecordProperty("dpi", dpi);  // run.sh checks that its 150 % run had 144
  const struct {
    const char* heading;
    int width;  // at 96 DPI
  } columns[] = {{"IP地址", 95}, {"MAC地址", 115}};
  for (int col = 0; col < 2; ++col) {
    SCOPED_TRACE("column " + std::to_string(col) + " at " + std::to_string(dpi) + " DPI");
    EXPECT_EQ(ui_input::ColumnHeading(m_dlg->HostList(), col), columns[col].heading);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col), 0),
              MulDiv(columns[col].width, dpi, 96));
  }
}

TEST_F(WindowSystemTest, SystemMenuHasTheAboutItemAfterASeparator) {
  const HMENU menu = GetSystemMenu(Window(), FALSE);
  wchar_t text[64] = {};
  GetMenuStringW(menu, IDM_ABOUTBOX, text, 64, MF_BYCOMMAND);
  EXPECT_EQ(NarrowUtf8(text), "关于 Tolvane(&A)...");
  // Wine appends items of its own: the item is found by its ID.
  int about = -1;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuItemID(menu, i) == IDM_ABOUTBOX) about = i;
  ASSERT_GT(about, 0);
  EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(about - 1), MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(WindowSystemTest, AboutItemReachesTheWindowProcedureAndOpensTheAboutBox) {
  HWND box = nullptr, owner = nullptr;
  std::string caption;
  int children = 0;
  ui_input::WhenModalShows([&] {
    box = GetActiveWindow();
    caption = NarrowUtf8(WindowTextW(box));
    owner = GetWindow(box, GW_OWNER);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
    ui_input::KeyToFocus(VK_RETURN);
  });
  SendMessageW(Window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(caption, "关于 Marisell1.5");
  EXPECT_EQ(owner, Window());
  EXPECT_EQ(children, 5);
}

// Pixels of a DC's top-left width x height, copied once.
struct Pixels {
  Pixels(HDC source, int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
      GdiFlush();
      const auto* quads = static_cast<const RGBQUAD*>(bits);
      for (int i = 0; i < width * height; ++i) rgb.push_back(RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
      SelectObject(memory, old);
      DeleteObject(bitmap);
    }
    DeleteDC(memory);
  }
  COLORREF At(int x, int y) const { return rgb.at(static_cast<size_t>(y * width + x)); }
  int width, height;
  std::vector<COLORREF> rgb;
};

// The icon as DrawIcon puts it on the dialog's colour, for comparison.
Pixels IconOnDialogColour(WinHICON icon, int size) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, size, size};
  FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
  DrawIcon(memory, 0, 0, icon);
  Pixels pixels(memory, size, size);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

TEST_F(WindowSystemTest, IconsAndTheMinimisedPaint) {
  EXPECT_NE(SendMessageW(Window(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(Window(), WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_NE(SendMessageW(Window(), WM_QUERYDRAGICON, 0, 0), 0);
  // Painted minimised through OnPaint, then back.
  ShowWindow(Window(), SW_MINIMIZE);
  RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(IsIconic(Window()));
  EXPECT_FALSE(GetUpdateRect(Window(), nullptr, FALSE)) << "the minimised paint ends the request";
  ShowWindow(Window(), SW_RESTORE);

  // What that paint draws: the system gives a minimised window no client
  // area to see, so the window is only marked minimised at its full size.
  ShowWindow(Window(), SW_SHOW);
  const LONG style = GetWindowLongW(Window(), GWL_STYLE);
  SetWindowLongW(Window(), GWL_STYLE, style | WS_MINIMIZE);
  RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // Marked minimised, it has no frame: its paint starts at the window's
  // corner, so that is where the pixels are read from.
  RECT frame{};
  GetWindowRect(Window(), &frame);
  RECT client{};
  GetClientRect(Window(), &client);
  HDC dc = GetWindowDC(Window());
  const Pixels painted(dc, frame.right - frame.left, frame.bottom - frame.top);
  ReleaseDC(Window(), dc);
  SetWindowLongW(Window(), GWL_STYLE, style);
  RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

  // The icon, pixel for pixel, centred in the client area; the dialog's
  // colour around it.
  const int size = GetSystemMetrics(SM_CXICON);
  const Pixels icon =
      IconOnDialogColour(LoadIconImage(IDR_MAINFRAME, size), size);
  ASSERT_TRUE(std::any_of(icon.rgb.begin(), icon.rgb.end(), [](COLORREF p) { return p != GetSysColor(COLOR_BTNFACE); }))
      << "the icon draws nothing to compare with";
  ASSERT_GT(client.right, size + 8);
  ASSERT_GT(client.bottom, size);
  const int left = (client.right - size + 1) / 2, top = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
  int differing = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) differing += painted.At(left + x, top + y) != icon.At(x, y);
  EXPECT_EQ(differing, 0) << "pixels of the icon centred at " << left << "," << top << " that differ";
  EXPECT_EQ(painted.At(left - 4, top + size / 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(painted.At(left + size + 4, top + size / 2), GetSysColor(COLOR_BTNFACE));
}

TEST(WindowResourcesTest, VersionRecordIsChinesePrcMarisell150) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_NE(size, 0u);
  std::string data(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  wchar_t* product = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\080403a8\\ProductName",
                             reinterpret_cast<void**>(&product), &length));
  EXPECT_EQ(NarrowUtf8(product), "Marisell");
}

TEST_F(WindowSystemTest, ProbeTooltipNamesTheWindowsSweepEngine) {
  // Over the real system, whose engine is one of the two Windows has; its
  // adapters are only read.
  CloseWindow();
  ASSERT_TRUE(OpenWindow(MainWindow::kSet, &platform::RealSystem()));
  const std::string line = platform::CurrentArpEngine() == platform::ArpEngine::kResolveCalls
                               ? res::str::kResolveCallsEngineLine
                               : res::str::kNeighbourTableEngineLine;
  EXPECT_EQ(m_dlg->GetDlgItem(IDC_PROBE)->GetToolTip().rfind(line, 0), 0u);
}

}  // namespace
