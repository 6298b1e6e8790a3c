// The About box: the About command opening it modally and centred over the
// main window, with its texts and the disabled contact line, and its own
// keys.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/about_dlg.h"
#include "res/resource.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, AboutCommandOpensAboutBoxModally) {
  std::string caption;
  bool mainBlocked = false;
  int centreOffset = -1;
  std::vector<std::string> texts;
  bool contactDisabled = false;
  ui_input::WhenModalShows([&] {
    auto* about = dynamic_cast<CAboutDlg*>(ui_input::ActiveDialog());
    if (!about) return;
    caption = Utf8(about->GetWindowText());
    mainBlocked = ui_input::ModalOwner() == m_dlg.get();
    const CRect box = ui_input::ScreenRect(about);
    const CRect main = ui_input::ScreenRect(m_dlg.get());
    // Twice the offset of the centres, in x and in y.
    centreOffset = std::abs((box.left + box.right) - (main.left + main.right)) +
                   std::abs((box.top + box.bottom) - (main.top + main.bottom));
    const tpl::DialogTemplate& tmpl = about->Template();
    for (size_t i = 0; i < tmpl.controls.size(); ++i) {
      if (tmpl.controls[i].kind != tpl::ControlKind::Label) continue;
      const CWnd* control = about->ControlAt(i);
      texts.push_back(Utf8(control->GetWindowText()));
      if (texts.back() == "欢迎反馈") contactDisabled = !control->IsWindowEnabled();
    }
    ui_input::Key(about, VK_RETURN);
  });
  // The low four bits are the window manager's and do not matter.
  m_dlg->OnSysCommand(IDM_ABOUTBOX | 0x3, 0);
  EXPECT_EQ(caption, "关于 Marisell1.5");
  EXPECT_TRUE(mainBlocked);
  // Centred over its owner, as on Windows, up to rounding.
  EXPECT_LE(centreOffset, 4);
  EXPECT_TRUE(contactDisabled);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Tolvane 1.5 版"), texts.end());
  EXPECT_TRUE(m_dlg->IsWindowVisible());
}

TEST(AboutBoxTest, EnterAndEscapeBothClose) {
  for (auto [key, result] : {std::pair{VK_RETURN, IDOK}, std::pair{VK_ESCAPE, IDCANCEL}}) {
    CAboutDlg about;
    ui_input::WhenModalShows([&about, key = key] { ui_input::Key(&about, key); });
    EXPECT_EQ(about.DoModal(), result);
  }
}

}  // namespace
