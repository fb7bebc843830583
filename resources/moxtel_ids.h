/* String ids of the touch-mode tool: the German ids, the English ones are 100 higher. */
#ifndef MOXTEL_IDS_H
#define MOXTEL_IDS_H
#define IDS_MOXTEL_NO_LIBRARY     2
#define IDS_MOXTEL_NO_FUNCTION    3
#define IDS_MOXTEL_CAPTION        4
#define IDS_MOXTEL_NEEDS_ADMIN    5
#define IDS_MOXTEL_NO_LIBRARY_EN  102
#define IDS_MOXTEL_NO_FUNCTION_EN 103
#define IDS_MOXTEL_CAPTION_EN     104
#define IDS_MOXTEL_NEEDS_ADMIN_EN 105
#endif
