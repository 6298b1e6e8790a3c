#pragma once
// Where a window opens, one rule for every backend: centred over its owner
// when the owner is shown and not minimised, else over the work area, and
// kept inside the work area of the monitor nearest the owner (nearest the
// window itself when it has none). CDialog::CenterWindow places a window so,
// and so does every dialog that neither placed nor showed itself while it
// initialised.

#include "framework/geometry.h"

struct WindowHandle;

// `window` (its outer rectangle) centred over `over`, then moved into `work`
// as far as it fits; one larger than `work` keeps its top-left corner there.
CRect CentredRect(const CRect& window, const CRect& over, const CRect& work);
// Moves the top-level window `w` where the rule puts it.
void CentreWindow(WindowHandle* w);
