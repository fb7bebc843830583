/* Resource ids of Dimlume.scr beyond those every saver program has (saver_ids.h). */
#ifndef DIMLUME_IDS_H
#define DIMLUME_IDS_H
#include "saver_ids.h"

#define IDS_DRIVER_MISSING 2

/* Configuration dialog DLG_SCRNSAVECONFIGURE */
#define IDC_SWITCH_OFF 1002
#define IDC_MINUTES 1003
#define IDC_ONLY_BETWEEN 1004
#define IDC_START_TIME 1007
#define IDC_END_TIME 1008
#define IDC_DISPLAY_OFF 1009
#define IDC_ACTIVATION_STOPS 1010
#define IDC_MOUSE_MOVE_STOPS 1011
#endif
