// Wake group handlers of the main window: the six MAC fields move the focus
// on once a field holds two bytes, picking a host row fills the fields, and
// Wake sends the wake-up datagram (wake/wake_packet.h) for what they hold,
// through the window's system.

#include "app/tolvane_dlg.h"
#include "discovery/mac_parse.h"
#include "res/strings936.h"
#include "text/cp936.h"
#include "wake/wake_packet.h"

void CTolvaneDlg::OnChangeMacField(int k) {
  UpdateData(true);
  const std::string* texts[] = {&m_strMac1, &m_strMac2, &m_strMac3,
                                &m_strMac4, &m_strMac5, &m_strMac6};
  if (k < 1 || k > 6 || texts[k - 1]->size() != 2) return;

  CWnd* next = GetNextDlgTabItem(GetFocus());
  if (!next) return;
  next->SetFocus();
  // The first 1024 characters: the whole text of anything a byte field holds.
  if (auto* edit = dynamic_cast<CEdit*>(next)) edit->SetSel(0, 1024);
}

void CTolvaneDlg::OnWake() {
  UpdateData(true);
  const wake::WakeResult result =
      wake::SendWakeUp(m_system, m_strMac1, m_strMac2, m_strMac3, m_strMac4, m_strMac5, m_strMac6);
  switch (result.outcome) {
    case wake::WakeResult::kSent:
      break;
    case wake::WakeResult::kInvalidEntry:
      MessageBox(res::str::kBadMacMessage, MB_OK);
      break;
    case wake::WakeResult::kSendFailed:
      // A send that failed is said so, never passed off as a wake-up sent.
      MessageBox(res::str::kWakeFailedPrefix + LocalToCp936(result.status.reason()), MB_OK | MB_ICONERROR);
      break;
  }
}

void CTolvaneDlg::OnItemchangedHostList() {
  // With no row selected (a click on empty space, or the deselection half of
  // a change of rows) the fields are emptied.
  const int row = m_hostList->GetNextItem(-1, LVNI_SELECTED);
  const auto pieces = discovery::MacFieldTexts(row >= 0 ? m_hostList->GetItemText(row, 1) : std::string());
  m_strMac1 = pieces[0];
  m_strMac2 = pieces[1];
  m_strMac3 = pieces[2];
  m_strMac4 = pieces[3];
  m_strMac5 = pieces[4];
  m_strMac6 = pieces[5];
  // The change notifications of this transfer are dropped: no focus jump.
  UpdateData(false);
}
