// The list commands of the "操作" group: Clear list, Save list and Load list.
// None acts during a sweep. Save list disables Load list while it runs and
// Load list disables Save list, so one never works on the file or the list
// the other is using; both come back on every path. Rows cross as code page
// 936 bytes; the file format and its safe replacement live in host_file.

#include <QString>
#include <string>
#include <vector>

#include "app/codepage.h"
#include "app/tolvane_dlg.h"
#include "discovery/probe_state.h"
#include "hostlist/host_file.h"

namespace {

// "保存列表失败：" in code page 936.
constexpr char kSaveFailedPrefix[] = "\xb1\xa3\xb4\xe6\xc1\xd0\xb1\xed\xca\xa7\xb0\xdc\xa3\xba";

bool ProbeIdle() { return g_nProbeIdle.load() == 1; }

}  // namespace

void CTolvaneDlg::OnClearList() {
  if (!ProbeIdle()) {
    MessageBox(kBusyMessage, MB_ICONWARNING);
    return;
  }
  m_hostList->DeleteAllItems();
}

void CTolvaneDlg::OnSaveList() {
  m_loadButton->setEnabled(false);
  if (!ProbeIdle()) {
    MessageBox(kBusyMessage, MB_ICONWARNING);
  } else {
    std::vector<hostlist::HostEntry> rows;
    const int count = m_hostList->GetItemCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      rows.push_back({m_hostList->GetItemText(i, 0), m_hostList->GetItemText(i, 1)});
    }
    platform::Status status = hostlist::SaveHostFile(hostlist::kHostFileName, rows);
    if (!status.ok()) {
      // The system's reason comes in the locale's encoding, not necessarily 936.
      MessageBox(kSaveFailedPrefix + ToCp936(QString::fromLocal8Bit(status.reason())),
                 MB_OK | MB_ICONERROR);
    }
  }
  m_loadButton->setEnabled(true);
}

void CTolvaneDlg::OnLoadList() {
  m_saveButton->setEnabled(false);
  if (!ProbeIdle()) {
    MessageBox(kBusyMessage, MB_ICONWARNING);
  } else {
    m_hostList->DeleteAllItems();
    // A file that cannot be opened leaves the list empty, without a message.
    std::vector<hostlist::HostEntry> rows;
    hostlist::LoadHostFile(hostlist::kHostFileName, rows);
    // Each row goes to the top, so the list shows the file in reverse.
    for (const hostlist::HostEntry& row : rows) AddHostRow(row.address, row.mac);
  }
  m_saveButton->setEnabled(true);
}
