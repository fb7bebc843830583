// Resource ids of Corvane.cpl: icon, strings, the seven page templates and
// every control id the pages use. Shared by all pages and both languages.
#pragma once

#define IDI_CORVANE 129

// String table 1..10.
#define IDS_WRONG_WINDOWS 1
#define IDS_NO_DRIVER 2
#define IDS_TEST_TIMEOUT 3
#define IDS_TOUCH 4
#define IDS_FRAME_FOUND 5
#define IDS_OLD_DRIVER 6
#define IDS_NO_RESPONSE 7
#define IDS_NO_CALIBRATION 8
#define IDS_ONLY_RESISTIVE 9
#define IDS_NO_FRAME 10
// A save that Windows refused for want of an administrator's rights.
#define IDS_SETTINGS_NEED_ADMIN 30
// When the bus device cannot be stopped or started again now.
#define IDS_DRIVER_IN_USE 40
#define IDS_DRIVER_NOT_STOPPED 41
#define IDS_DRIVER_NOT_STARTED 42
#define IDS_RESTART_PUT_OFF 43
// A search that could not try every port and stored nothing.
#define IDS_SEARCH_NOT_RUN 44
// Per-user settings of the logged-on user while the sheet runs as another
// (%s: that user's name).
#define IDS_MOUSE_OF_OTHER_USER 31
#define IDS_SAVER_OF_OTHER_USER 32
// Lines of the debug page's reader.
#define IDS_DEBUG_DEVICE_LOST 20
#define IDS_DEBUG_DEVICE_BACK 21
#define IDS_DEBUG_NO_DEVICE 22

// Page templates.
#define IDD_PPIRTOUCH 133
#define IDD_PPCONFIG 134
#define IDD_PPSETTINGS 137
#define IDD_PPDISPLAY 138
#define IDD_PPDEBUG 139
#define IDD_PPVARNO 143
#define IDD_PPRESTOUCH 170

// Touch Settings (137); 1017, 1085 and 1018 also on Info (143).
#define IDC_DCSPEED 1012
#define IDC_DCAREA 1015
#define IDC_MOUSE_OWNER_NOTE 1111
#define IDC_DCTEST 1016
#define IDC_FIRMWARE_VERSION 1017
#define IDC_TOUCH_TYPE 1018
#define IDC_BEEP_TEST 1021
#define IDC_BEEP 1028
#define IDC_BEEP_VALUE 1029
#define IDC_DEBUG_OPEN 1034
#define IDC_DRIVER_VERSION 1085

// IR-Touch settings (133).
#define IDC_LINE_TEST 1022
#define IDC_ANALOG_TEST 1030
#define IDC_TEST_RESULTS 1032
#define IDC_LINE_TIMEOUT_VALUE 1056
#define IDC_MODE_STATIC 1057
#define IDC_MODE_DYNAMIC 1058
#define IDC_AREA_BIG 1059
#define IDC_AREA_NORMAL 1060
#define IDC_MODE_BROWSER 1061
#define IDC_TIMEOUT_MIN 1102
#define IDC_TIMEOUT_DEFAULT 1105
#define IDC_TIMEOUT_MAX 1106
#define IDC_TIMEOUT_MID 1107
#define IDC_TIMEOUT_OFF 1108

// HW-Configuration (134).
#define IDC_COM_PORT 1008
#define IDC_FIND 1087
#define IDC_DISABLE_DRIVER 1088
#define IDC_ENABLE_DRIVER 1089
#define IDC_FIND_NOTE 1091
#define IDC_TEST_TOUCH_GROUP 1092
#define IDC_CHANGE_SETTINGS 1110

// Debug Touch (139).
#define IDC_DEBUG_START 1031
#define IDC_EVENTS 1033
#define IDC_DEBUG_RESET 1035
#define IDC_DEBUG_STOP 1036
#define IDC_COMMAND 1037
#define IDC_SEND_COMMAND 1038
#define IDC_EXIT_BEEP 1039
#define IDC_OVERRUN 1040

// Backlight (138).
#define IDC_BRIGHTNESS_50 1052
#define IDC_BRIGHTNESS_100 1053
#define IDC_SCREENSAVER 1100
#define IDC_SAVER_OWNER_NOTE 1112

// Resistiv Touch (170).
#define IDC_CALIBRATE 1072

// Info (143).
#define IDC_WEB_LINK 1093
#define IDC_MAIL_LINK 1094
