// Message boxes: caption, owner and icon of the window's and the
// application's boxes, and a real box's caption, text, icon, owner and
// single button (its label is the system's on Windows; the Qt backend's
// Chinese label is checked in tests/dialog_linux/).

#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "tests/common/ui_input.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, MessageBoxCaptionOwnerAndIcon) {
  ObserveBoxes();
  // Boxes are captioned with the executable's name without its extension:
  // "tolvane" and "Tolvane" for the program, this test's own name here.
  const std::string exe = "message_box_test";
  EXPECT_EQ(AfxGetAppName(), exe);

  struct {
    bool afx;
    unsigned type;
    unsigned shown;
  } cases[] = {
      {false, MB_OK, MB_OK},
      {false, MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
      {false, MB_YESNO, MB_YESNO},
      {true, MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {true, MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {true, MB_YESNO, MB_YESNO | MB_ICONQUESTION},
      {true, MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
  };
  for (const auto& c : cases) {
    m_boxes.clear();
    if (c.afx) AfxMessageBox(res::str::kProbeDoneMessage, c.type);
    else m_dlg->MessageBox(res::str::kBadMacMessage, c.type);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].type, c.shown) << "afx " << c.afx << " type " << c.type;
    EXPECT_EQ(m_boxes[0].caption, exe);
    EXPECT_EQ(m_boxes[0].owner, m_dlg.get());
  }
  EXPECT_EQ(m_boxes[0].text, "探测完毕");

  // While the About box is open over the main window, it owns AfxMessageBox.
  CAboutDlg about(m_dlg.get());
  about.Create();
  ui_input::OpenModal(&about);
  ASSERT_TRUE(ui_input::WaitShown(&about));
  m_boxes.clear();
  AfxMessageBox(res::str::kProbeDoneMessage);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].owner, &about);
  about.OnCancel();
  ui_input::ProcessEvents();
  m_boxes.clear();
  AfxMessageBox(res::str::kProbeDoneMessage);
  EXPECT_EQ(m_boxes.at(0).owner, m_dlg.get());
}

TEST_F(MainWindowTest, RealMessageBoxShowsCaptionTextIconAndOwner) {
  ui_input::ShownBox box;
  ui_input::WhenModalShows([&] {
    box = ui_input::ActiveBox();
    if (box.found) ui_input::KeyToFocus(VK_RETURN);
  });
  EXPECT_EQ(m_dlg->MessageBox(res::str::kBadAddressMessage, MB_OK | MB_ICONWARNING), IDOK);
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, "message_box_test");
  EXPECT_EQ(box.text, Utf8(res::str::kBadAddressMessage));
  EXPECT_EQ(box.icon, MB_ICONWARNING);
  EXPECT_EQ(box.owner, m_dlg.get());
  EXPECT_EQ(box.buttons.size(), 1u);
}

}  // namespace
