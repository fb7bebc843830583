#include "calib_store.h"

const char *CalibKeyPath(PlatformKind kind)
{
    return kind == PLATFORM_9X ? "System\\CurrentControlSet\\Services\\Class\\Touch\\0000\\DevResistiv"
                               : "System\\CurrentControlSet\\Services\\Zarvix\\Parameters\\ResistivType";
}

StoreResult StoreCalibration(PlatformKind kind, const CalibRecord &record)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, CalibKeyPath(kind), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return StoreResult::KeyFailed;

    const struct {
        const char *name;
        uint32_t value;
    } values[] = {
        {"LeftMarginX", record.leftMarginX},   {"LeftMarginY", record.leftMarginY},
        {"RightMarginX", record.rightMarginX}, {"RightMarginY", record.rightMarginY},
        {"ActivAreaX", record.activAreaX},     {"ActivAreaY", record.activAreaY},
    };
    StoreResult result = StoreResult::Stored;
    for (const auto &v : values) {
        DWORD data = v.value;
        if (RegSetValueExA(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data), sizeof data) !=
            ERROR_SUCCESS) {
            result = StoreResult::ValueFailed;
            break;
        }
    }
    if (result == StoreResult::Stored)
        RegFlushKey(key);
    RegCloseKey(key);
    return result;
}
