// The main window's event table: which control notification runs which
// handler, in one declarative table. The backend raises the notifications;
// every one is dropped while UpdateData runs. Window events (the About
// command, paint) are the window's own overrides.

#include "app/tolvane_dlg.h"
#include "res/resource.h"

namespace {

using Dlg = CTolvaneDlg;

const EventEntry<Dlg> kEventTable[] = {
    OnSelChange(IDC_ADAPTER, &Dlg::OnSelchangeAdapter),
    OnSelChange(IDC_ADDRESS, &Dlg::OnSelchangeAddress),
    OnClicked(IDC_PROBE, &Dlg::OnProbe),
    OnChange(IDC_MAC1, &Dlg::OnChangeMacField, 1),
    OnChange(IDC_MAC2, &Dlg::OnChangeMacField, 2),
    OnChange(IDC_MAC3, &Dlg::OnChangeMacField, 3),
    OnChange(IDC_MAC4, &Dlg::OnChangeMacField, 4),
    OnChange(IDC_MAC5, &Dlg::OnChangeMacField, 5),
    OnChange(IDC_MAC6, &Dlg::OnChangeMacField, 6),
    // Only a change of which row is selected: not rows added or deleted.
    OnItemChanged(IDC_HOST_LIST, &Dlg::OnItemchangedHostList),
    OnClicked(IDC_WAKE, &Dlg::OnWake),
    OnClicked(IDC_CLEAR_LIST, &Dlg::OnClearList),
    OnClicked(IDC_SAVE_LIST, &Dlg::OnSaveList),
    OnClicked(IDC_LOAD_LIST, &Dlg::OnLoadList),
};

}  // namespace

bool CTolvaneDlg::OnEvent(int id, int code) { return DispatchEvent(*this, kEventTable, id, code); }
