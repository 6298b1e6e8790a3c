// The UI-thread hand-off: a worker posts its call to a hidden message-only
// window of the UI thread, which every modal loop there (the dialog's, a
// message box's, a menu's) dispatches, and waits for it; or gives up when
// asked to stop before the call has started, so a closing window never
// deadlocks with a worker that waits on it.

#include <memory>

#include "framework/ui_call.h"
#include "framework/ui_thread.h"
#include "framework/win32/win32_backend.h"

namespace {

constexpr UINT kRunCall = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"TolvaneUiThread";

HWND g_window = nullptr;
DWORD g_uiThread = 0;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kRunCall) return DefWindowProcW(hwnd, msg, wParam, lParam);
  std::unique_ptr<std::shared_ptr<UiCall>> call(reinterpret_cast<std::shared_ptr<UiCall>*>(lParam));
  (*call)->Run();
  return 0;
}

}  // namespace

void EnsureUiThreadWindow() {
  if (g_window) return;
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = &WindowProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = kWindowClass;
  RegisterClassExW(&cls);
  g_window = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
  g_uiThread = GetCurrentThreadId();
}

bool RunOnUiThread(const std::function<void()>& fn, std::stop_token stop) {
  if (!g_window || stop.stop_requested()) return false;
  if (GetCurrentThreadId() == g_uiThread) {
    fn();
    return true;
  }
  auto call = std::make_shared<UiCall>(fn);
  auto* posted = new std::shared_ptr<UiCall>(call);
  if (!PostMessageW(g_window, kRunCall, 0, reinterpret_cast<LPARAM>(posted))) {
    delete posted;
    return false;
  }
  return call->Wait(stop);
}
