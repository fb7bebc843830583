/* Version of the whole package; every deliverable's version resource uses it. */
#ifndef TOUCH_VERSION_H
#define TOUCH_VERSION_H
#define TOUCH_VERSION_NUMBERS 3,25,0,0
#define TOUCH_VERSION_TEXT "3.25.0.0"
#define TOUCH_PRODUCT_NAME "VARNO Touchscreen Driver Package"
#define TOUCH_COMPANY_NAME "VARNO"
#endif
