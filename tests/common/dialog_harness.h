#pragma once
// Test helper: the real main window for a window test, created, shown and
// exposed, and message boxes recorded instead of shown. A fixture derives from
// it beside ::testing::Test and reaches the window and the boxes as m_dlg and
// m_boxes; CloseWindow (or the destructor) undoes what OpenWindow set up.
// The window runs over m_system, a system of the test's own making (no
// adapters, nothing sent, until the test says otherwise), unless the test
// hands OpenWindow another (a namespace test: the real one); it opens at
// once, without the reveal animation.

#include <memory>
#include <utility>
#include <vector>

#include "app/tolvane_dlg.h"
#include "framework/afxwin.h"
#include "platform/system.h"
#include "tests/common/fake_system.h"
#include "tests/common/ui_input.h"

namespace testing_support {

class DialogHarness {
 protected:
  // Whether the window becomes the application's main window, the owner that
  // AfxMessageBox picks.
  enum class MainWindow { kSet, kLeave };

  DialogHarness() = default;
  ~DialogHarness() { CloseWindow(); }
  DialogHarness(const DialogHarness&) = delete;
  DialogHarness& operator=(const DialogHarness&) = delete;

  // Creates the window over `system` (m_system unless given) and waits
  // until it is on screen; false when it never is.
  [[nodiscard]] bool OpenWindow(MainWindow role = MainWindow::kSet, platform::System* system = nullptr,
                                WindowOptions options = {.revealAnimated = false, .arpFallbackReason = {}}) {
    m_dlg = std::make_unique<CTolvaneDlg>(system ? *system : m_system, std::move(options));
    if (!m_dlg->Create()) return false;
    if (role == MainWindow::kSet) AfxGetApp()->m_pMainWnd = m_dlg.get();
    m_dlg->ShowWindow(SW_SHOW);
    return ui_input::WaitShown(m_dlg.get());
  }

  // From now on every box is appended to m_boxes and answers IDOK.
  void ObserveBoxes() {
    SetMessageBoxObserver([this](const MessageBoxCall& call) {
      m_boxes.push_back(call);
      return IDOK;
    });
  }

  void CloseWindow() {
    SetMessageBoxObserver(nullptr);
    // A test program may have no application object at all.
    if (CWinApp* app = AfxGetApp(); app != nullptr && m_dlg != nullptr && app->m_pMainWnd == m_dlg.get())
      app->m_pMainWnd = nullptr;
    m_dlg.reset();
  }

  FakeSystem m_system;
  std::unique_ptr<CTolvaneDlg> m_dlg;
  std::vector<MessageBoxCall> m_boxes;
};

}  // namespace testing_support
