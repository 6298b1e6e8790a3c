// Wake group handlers: the six MAC fields, picking a host row, Wake.

#include "app/tolvane_dlg.h"

void CTolvaneDlg::OnChangeMacField(int /*k*/) {}  // stub until the wake group lands
void CTolvaneDlg::OnItemchangedHostList() {}      // stub until the wake group lands
void CTolvaneDlg::OnWake() {}                     // stub until the wake group lands
