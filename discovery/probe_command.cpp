// The Probe button: starts the subnet sweep on the window's worker thread.

#include "app/tolvane_dlg.h"

void CTolvaneDlg::OnProbe() {}  // stub until the sweep lands
