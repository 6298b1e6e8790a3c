// Wake group handlers of the main window: the six MAC fields move the focus
// on once a field holds two bytes, picking a host row fills the fields, and
// Wake sends the wake-up datagram (wake/wake_packet.h) for what they hold.

#include <algorithm>

#include <QApplication>
#include <QLineEdit>

#include "app/codepage.h"
#include "app/tolvane_dlg.h"
#include "wake/wake_packet.h"

namespace {

// The direct child of dlg that holds the keyboard focus (a list's viewport
// or a combo box's editor counts as the control itself); nullptr if none.
QWidget* FocusedControl(const QWidget* dlg) {
  QWidget* w = QApplication::focusWidget();
  while (w && w->parentWidget() != dlg) w = w->parentWidget();
  return w;
}

std::string Text936(const char* utf8) { return ToCp936(QString::fromUtf8(utf8)); }

}  // namespace

void CTolvaneDlg::OnChangeMacField(int k) {
  UpdateData(true);
  const std::string* texts[] = {&m_strMac1, &m_strMac2, &m_strMac3,
                                &m_strMac4, &m_strMac5, &m_strMac6};
  if (k < 1 || k > 6 || texts[k - 1]->size() != 2) return;

  QWidget* next = GetNextDlgTabItem(FocusedControl(this));
  if (!next) return;
  next->setFocus(Qt::OtherFocusReason);
  // The first 1024 characters: the whole text of anything a byte field holds.
  if (auto* edit = qobject_cast<QLineEdit*>(next)) {
    edit->setSelection(0, static_cast<int>(std::min<qsizetype>(1024, edit->text().size())));
  }
}

void CTolvaneDlg::OnWake() {
  UpdateData(true);
  const WakeResult result =
      SendWakeUp(m_strMac1, m_strMac2, m_strMac3, m_strMac4, m_strMac5, m_strMac6);
  switch (result.outcome) {
    case WakeResult::kSent:
      break;
    case WakeResult::kInvalidEntry:
      MessageBox(Text936("输入的MAC地址错误"), MB_OK);
      break;
    case WakeResult::kSendFailed:
      // A send that failed is said so, never passed off as a wake-up sent.
      MessageBox(Text936("发送唤醒数据包失败：") +
                     ToCp936(QString::fromLocal8Bit(result.status.reason())),
                 MB_OK | MB_ICONERROR);
      break;
  }
}

void CTolvaneDlg::OnItemchangedHostList() {
  // With no row selected (a click on empty space, or the deselection half of
  // a change of rows) the fields are emptied.
  const int row = m_hostList->GetNextSelected(-1);
  std::string mac = row >= 0 ? m_hostList->GetItemText(row, 1) : std::string();
  mac.erase(std::remove(mac.begin(), mac.end(), '-'), mac.end());

  const auto pieces = CutPieces(mac);
  m_strMac1 = pieces[0];
  m_strMac2 = pieces[1];
  m_strMac3 = pieces[2];
  m_strMac4 = pieces[3];
  m_strMac5 = pieces[4];
  m_strMac6 = pieces[5];
  // The change notifications of this transfer are dropped: no focus jump.
  UpdateData(false);
}
