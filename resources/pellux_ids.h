/* String ids of the touch API library: a text for each failure reason and a caption. */
#ifndef PELLUX_IDS_H
#define PELLUX_IDS_H
#define IDS_PELLUX_PLATFORM   1
#define IDS_PELLUX_CAPTION    4
#define IDS_PELLUX_OLD_DRIVER 6
#define IDS_PELLUX_READ       7
#define IDS_PELLUX_RESISTIVE  9
#define IDS_PELLUX_WRITE      11
#endif
