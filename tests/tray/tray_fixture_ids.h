/* The fixture dialog of the tray tests and its override texts. */
#ifndef TRAY_FIXTURE_IDS_H
#define TRAY_FIXTURE_IDS_H
#define IDD_FIXTURE_OVERRIDE 203
#define FIXTURE_TIP_NORMAL "Touch the mouse for a right click"
/* 70 characters: more than the tooltip holds. */
#define FIXTURE_TIP_RIGHT "Right button now: touch again to get back the left one, or quit it all"
#endif
