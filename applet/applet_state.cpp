/*
 * Holds the single applet state and turns the frame's raw bytes into display texts.
 */
#include "applet_state.h"
#include <cwchar>

AppletState &Applet()
{
    static AppletState state;
    return state;
}

std::wstring MakeFirmwareVersionText(BYTE version)
{
    wchar_t digits[8];
    // The %x format of a byte gives one or two hex digits, so 0x21 gives "2.1" and 0x05 gives "5."
    // with nothing after the dot.
    swprintf(digits, 8, L"%x", version);
    std::wstring text;
    text += digits[0];
    text += L'.';
    if (digits[1])
        text += digits[1];
    return text;
}

namespace {
struct NamedType {
    BYTE type;
    const wchar_t *name;
};
const NamedType kInfraredTypes[] = {
    {18, L"12h-Type"}, {65, L"10.4\""}, {71, L"12.1\""},  {88, L"15\""},
    {114, L"19\""},    {117, L"7.5\""}, {131, L"8.4\""}, {132, L"8.4\""},
};
}  // namespace

TypePage TypePageOf(BYTE touchType)
{
    // Types 1 to 15 and 255 are resistive. Otherwise only the listed infrared types get a page, so
    // type 16 gets None.
    if ((touchType >= 1 && touchType <= 15) || touchType == 255)
        return TypePage::Resistive;
    for (const NamedType &named : kInfraredTypes) {
        if (named.type == touchType)
            return TypePage::Infrared;
    }
    return TypePage::None;
}

std::wstring TouchTypeNameOf(BYTE touchType)
{
    if (TypePageOf(touchType) == TypePage::Resistive)
        return L"Resistiv";
    for (const NamedType &named : kInfraredTypes) {
        if (named.type == touchType)
            return named.name;
    }
    wchar_t text[16];
    swprintf(text, 16, L"#0x%x", touchType);
    return text;
}

std::wstring DriverVersionText(DWORD driverVersionWord)
{
    wchar_t text[32];
    // Bits 8 and up form the first number and the low byte the second, so 0x0103 gives "01.03.1
    // Spezial".
    swprintf(text, 32, L"%02x.%02x.1 Spezial", (driverVersionWord >> 8) & 0xFFFFFF, driverVersionWord & 0xFF);
    return text;
}
