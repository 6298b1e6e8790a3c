// The list commands of the "操作" group: Clear list, Save list and Load list.
// None acts during a sweep. Save list disables Load list while it runs and
// Load list disables Save list, so one never works on the file or the list
// the other is using; both come back on every path. Rows cross as code page
// 936 bytes; the file format and its safe replacement live in host_file.

#include <string>
#include <vector>

#include "app/tolvane_dlg.h"
#include "hostlist/host_file.h"
#include "res/strings936.h"
#include "text/cp936.h"

void CTolvaneDlg::OnClearList() {
  if (RefuseWhileProbing()) return;
  m_hostList->DeleteAllItems();
}

void CTolvaneDlg::OnSaveList() {
  m_loadButton->EnableWindow(false);
  if (!RefuseWhileProbing()) {
    std::vector<hostlist::HostEntry> rows;
    const int count = m_hostList->GetItemCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      rows.push_back({m_hostList->GetItemText(i, 0), m_hostList->GetItemText(i, 1)});
    }
    platform::Status status = hostlist::SaveHostFile(hostlist::kHostFileName, rows);
    if (!status.ok()) {
      // The system's reason comes in the locale's encoding, not necessarily 936.
      MessageBox(res::str::kSaveFailedPrefix + LocalToCp936(status.reason()), MB_OK | MB_ICONERROR);
    }
  }
  m_loadButton->EnableWindow(true);
}

void CTolvaneDlg::OnLoadList() {
  m_saveButton->EnableWindow(false);
  if (!RefuseWhileProbing()) {
    // A file that cannot be opened leaves the list empty, without a
    // message; one too large to load leaves it as it was, and says why.
    std::vector<hostlist::HostEntry> rows;
    const hostlist::LoadResult loaded = hostlist::LoadHostFile(hostlist::kHostFileName, rows);
    if (loaded.tooLarge()) {
      MessageBox(res::str::kLoadTooLargeLead + std::to_string(loaded.fileSize) + res::str::kLoadTooLargeMiddle +
                     std::to_string(hostlist::kMaxHostFileBytes) + res::str::kBytesUnit,
                 MB_OK | MB_ICONERROR);
    } else {
      m_hostList->DeleteAllItems();
      // Each row goes to the top, so the list shows the file in reverse.
      // Drawn once at the end: a full /16 is 65,534 rows.
      m_hostList->SetRedraw(false);
      for (const hostlist::HostEntry& row : rows) AddHostRow(row.address, row.mac);
      m_hostList->SetRedraw(true);
    }
  }
  m_saveButton->EnableWindow(true);
}
