// Message boxes: caption, owner and icon of the window's and the
// application's boxes, a real box's Chinese button, and Ctrl+C copying a
// whole real box.

#include <QAbstractButton>
#include <QClipboard>
#include <QMessageBox>
#include <functional>

#include "app/about_dlg.h"
#include "discovery/probe_state.h"
#include "res/resource.h"
#include "res/strings936.h"
#include "tests/dialog/main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, MessageBoxCaptionOwnerAndIcon) {
  ObserveBoxes();
  const std::string exe = qt_input::ProgramStem();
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
  QtDialog(&about)->open();
  ASSERT_TRUE(qt_input::WaitExposed(&about));
  m_boxes.clear();
  AfxMessageBox(res::str::kProbeDoneMessage);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].owner, &about);
  about.OnCancel();
  m_boxes.clear();
  AfxMessageBox(res::str::kProbeDoneMessage);
  EXPECT_EQ(m_boxes.at(0).owner, m_dlg.get());
}

TEST_F(MainWindowTest, RealMessageBoxShowsCaptionIconAndChineseButton) {
  QString title, button;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  qt_input::WhenModalShows([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return;
    title = box->windowTitle();
    icon = box->icon();
    parent = box->parentWidget();
    button = box->buttons().value(0) ? box->buttons().value(0)->text() : QString();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(m_dlg->MessageBox(res::str::kBadAddressMessage, MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(title.toStdString(), AfxGetAppName());
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(parent, Window());
  EXPECT_EQ(button, QString::fromUtf8("确定"));
}

TEST_F(MainWindowTest, CtrlCCopiesTheWholeRealBox) {
  const QString dashes = QString(27, u'-') + u'\n';
  const QString caption = QString::fromStdString(AfxGetAppName());
  auto framed = [&](const char* text, const char* buttons) {
    return dashes + caption + u'\n' + dashes + QString::fromUtf8(text) + u'\n' + dashes +
           QString::fromUtf8(buttons) + u'\n' + dashes;
  };
  const struct {
    const char* name;
    std::function<void()> open;
    QString copy;  // empty: check the Yes/No buttons only
  } cases[] = {
      {"busy box of Clear list during a sweep",
       [this] {
         discovery::g_nProbeIdle = 0;
         qt_input::Click(m_dlg->GetDlgItem(IDC_CLEAR_LIST));
         discovery::g_nProbeIdle = 1;
       },
       framed("正在探测......\n请等待结束", "确定   ")},
      {"end of a sweep", [] { AfxMessageBox(res::str::kProbeDoneMessage, MB_OK); }, framed("探测完毕", "确定   ")},
      {"Yes/No box", [] { AfxMessageBox(res::str::kProbeDoneMessage, MB_YESNO); }, QString()},
  };
  for (const auto& c : cases) {
    QApplication::clipboard()->clear();
    QString copied;
    bool sawBox = false;
    qt_input::WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      sawBox = true;
      // Where a user's key lands: the box's focused button, which passes it on.
      QWidget* target = box->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : box;
      QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
      copied = QApplication::clipboard()->text();
      box->buttons().value(0)->click();
    });
    c.open();
    ASSERT_TRUE(sawBox) << c.name;
    if (!c.copy.isEmpty()) {
      EXPECT_EQ(copied.toStdString(), c.copy.toStdString()) << c.name;
    } else {
      EXPECT_TRUE(copied.startsWith(dashes + caption + u'\n' + dashes)) << copied.toStdString();
      // The buttons as shown, mnemonic markers gone.
      EXPECT_TRUE(copied.contains(QString::fromUtf8("是(Y)   "))) << copied.toStdString();
      EXPECT_TRUE(copied.contains(QString::fromUtf8("否(N)   "))) << copied.toStdString();
      EXPECT_TRUE(copied.endsWith(u'\n' + dashes)) << copied.toStdString();
    }
  }
}

}  // namespace
