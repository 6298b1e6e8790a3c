#pragma once
// The whole window framework API in one include, for the application and
// the handlers: application object, dialogs, controls, data exchange,
// message boxes, event table, UI-thread hand-off, worker thread and
// painting. No toolkit header comes with it; the code page 936 conversions
// are text/cp936.h's.

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/event_table.h"
#include "framework/geometry.h"
#include "framework/message_box.h"
#include "framework/paint_dc.h"
#include "framework/types.h"
#include "framework/ui_thread.h"
#include "framework/worker_thread.h"
#include "framework/wnd.h"
