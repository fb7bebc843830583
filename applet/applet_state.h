// What the applet keeps while it is loaded: the frame's identity as read when
// a sheet was built, the help context, the open sheet. Plus the pure
// formatting of those values.
#pragma once
#include <windows.h>
#include <string>

class PSWelmar;

struct AppletState {
    BYTE firmwareInfo[2] = {0, 0};  // byte 0 touch type, byte 1 firmware version
    DWORD driverVersionWord = 0;    // high byte major, low byte minor
    std::wstring firmwareVersionText;
    std::wstring touchTypeName;
    DWORD helpContextId = 0;        // dialog id of the page that painted last
    PSWelmar *currentSheet = nullptr;
};

// The one state of this library instance.
AppletState &Applet();

// Shorthands the pages use.
inline BYTE TouchTypeOf(const AppletState &state) { return state.firmwareInfo[0]; }

// Pure: 0x21 -> "2.1", 0x05 -> "5.".
std::wstring MakeFirmwareVersionText(BYTE version);
// Pure: the display name of a touch type ("Resistiv", "10.4\"", ..., "#0x10").
std::wstring TouchTypeNameOf(BYTE touchType);
// Pure: the kind of touch-type page the type gets.
enum class TypePage { Resistive, Infrared, None };
TypePage TypePageOf(BYTE touchType);
// Pure: "%02x.%02x.1 Spezial" of the driver version word.
std::wstring DriverVersionText(DWORD driverVersionWord);
