/* Resource ids that the screen-saver library and the system look for in
   every saver program; also included by resource scripts. */
#ifndef SAVER_IDS_H
#define SAVER_IDS_H
#define IDS_DESCRIPTION 1          /* the name the system lists the saver under */
#define ID_APP 100                 /* icon group: the saver window's class icon */
#define DLG_SCRNSAVECONFIGURE 2003 /* the configuration dialog */
#endif
