// The class library in one include: application, windows, dialogs, property
// sheets, controls, paint contexts, worker threads, data exchange.
#pragma once
#include "app.h"
#include "controls.h"
#include "data_exchange.h"
#include "dc.h"
#include "dialog.h"
#include "message_map.h"
#include "property_sheet.h"
#include "thread.h"
#include "wnd.h"
