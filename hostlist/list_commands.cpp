// The list commands: Clear list, Save list, Load list.

#include "app/tolvane_dlg.h"

void CTolvaneDlg::OnClearList() {}  // stub until the host file lands
void CTolvaneDlg::OnSaveList() {}   // stub until the host file lands
void CTolvaneDlg::OnLoadList() {}   // stub until the host file lands
