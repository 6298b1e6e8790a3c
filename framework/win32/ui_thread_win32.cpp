// The UI-thread hand-off: a worker posts its call to a hidden message-only
// window of the UI thread, which every modal loop there (the dialog's, a
// message box's, a menu's) dispatches, and waits for it; or gives up when
// asked to stop before the call has started, so a closing window never
// deadlocks with a worker that waits on it.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "framework/ui_thread.h"
#include "framework/win32/win32_backend.h"

namespace {

struct UiCall {
  enum State { kPending, kRunning, kDone, kCancelled };
  std::mutex mutex;
  std::condition_variable_any cv;
  State state = kPending;
  std::function<void()> fn;
};

constexpr UINT kRunCall = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"TolvaneUiThread";

HWND g_window = nullptr;
DWORD g_uiThread = 0;

void Run(UiCall& call) {
  {
    std::lock_guard lock(call.mutex);
    if (call.state == UiCall::kCancelled) return;
    call.state = UiCall::kRunning;
  }
  call.fn();
  {
    std::lock_guard lock(call.mutex);
    call.state = UiCall::kDone;
  }
  call.cv.notify_all();
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kRunCall) return DefWindowProcW(hwnd, msg, wParam, lParam);
  std::unique_ptr<std::shared_ptr<UiCall>> call(reinterpret_cast<std::shared_ptr<UiCall>*>(lParam));
  Run(**call);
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
  auto call = std::make_shared<UiCall>();
  call->fn = fn;
  auto* posted = new std::shared_ptr<UiCall>(call);
  if (!PostMessageW(g_window, kRunCall, 0, reinterpret_cast<LPARAM>(posted))) {
    delete posted;
    return false;
  }

  std::unique_lock lock(call->mutex);
  call->cv.wait(lock, stop, [&] { return call->state == UiCall::kDone; });
  if (call->state == UiCall::kDone) return true;
  if (call->state == UiCall::kPending) {
    // Never started: the UI thread will skip it.
    call->state = UiCall::kCancelled;
    return false;
  }
  // Already running on the UI thread, which finishes it without waiting on us.
  call->cv.wait(lock, [&] { return call->state == UiCall::kDone; });
  return true;
}
