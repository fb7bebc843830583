/* Resource and control ids of the right-click tool. A state's string id is also
   the id of its hidden marker control, and an icon control's id is its icon's. */
#ifndef BRENNIK_IDS_H
#define BRENNIK_IDS_H
#define IDI_BRENNIK            102
#define IDD_BRENNIK            103
#define IDI_BRENNIK_NORMAL     105
#define IDI_BRENNIK_RIGHT      106
#define IDS_BRENNIK_NORMAL     1009
#define IDS_BRENNIK_RIGHT      1010
#define IDC_BRENNIK_TIP_NORMAL 1018
#define IDC_BRENNIK_TIP_RIGHT  1019
#endif
