// Adapter panel handlers: the adapter and address boxes and their fields.

#include "app/tolvane_dlg.h"

void CTolvaneDlg::StartAdapterPanel() {}   // stub until the adapter panel lands
void CTolvaneDlg::OnSelchangeAdapter() {}  // stub until the adapter panel lands
void CTolvaneDlg::OnSelchangeAddress() {}  // stub until the adapter panel lands
