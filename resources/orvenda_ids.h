/* String ids of the calibration program (German texts only). */
#ifndef ORVENDA_IDS_H
#define ORVENDA_IDS_H
#define IDS_ORVENDA_PLATFORM  1
#define IDS_ORVENDA_NO_PELLUX 2
#define IDS_ORVENDA_CAPTION   3
#define IDS_ORVENDA_REGISTRY  6
#define IDS_ORVENDA_SECOND    10
#define IDS_ORVENDA_DRIVER    11
#define IDS_ORVENDA_NO_RIGHTS 12
#define IDS_ORVENDA_INSTRUCTION 13
#define IDS_ORVENDA_INACCURATE 14
#define IDS_ORVENDA_COUNTDOWN 15
#endif
