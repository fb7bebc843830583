/*
 * Stores and reads the six calibration values as REG_DWORDs under a key of HKEY_LOCAL_MACHINE that
 * depends on the platform. StoreCalibration first saves every old value with ReadOld, then writes
 * the new ones in order, and on a failed write calls PutBack to restore each value up to the
 * failed one. ReadCalibration takes the record only when all six are present as DWORDs.
 * CheckCalibrationKey opens the key the way storing does, so a refused key shows up before
 * anything changes.
 */
#include "calib_store.h"
#include <vector>

namespace {

// The order matches ToValues and FromValues: index i names the i-th record field in all three, so
// they must change together.
const char *const kValueNames[] = {"LeftMarginX",  "LeftMarginY", "RightMarginX",
                                   "RightMarginY", "ActivAreaX",  "ActivAreaY"};

void ToValues(const CalibRecord &r, uint32_t (&values)[6])
{
    const uint32_t all[6] = {r.leftMarginX,  r.leftMarginY, r.rightMarginX,
                             r.rightMarginY, r.activAreaX,  r.activAreaY};
    for (int i = 0; i < 6; ++i)
        values[i] = all[i];
}

CalibRecord FromValues(const uint32_t (&v)[6])
{
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// One value as it was before storing, to put back if the record cannot be
// written whole.
struct OldValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The first query asks only for type and size, and the second reads into a buffer of that size. A
// missing value leaves present false, so PutBack deletes it. The last resize trims the buffer to
// the size the second query reported.
OldValue ReadOld(HKEY key, const char *name)
{
    OldValue old;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &old.type, nullptr, &size) != ERROR_SUCCESS)
        return old;
    old.data.resize(size);
    old.present = RegQueryValueExA(key, name, nullptr, &old.type, size ? old.data.data() : nullptr, &size) ==
                  ERROR_SUCCESS;
    old.data.resize(size);
    return old;
}

void PutBack(HKEY key, const char *name, const OldValue &old)
{
    if (old.present)
        RegSetValueExA(key, name, 0, old.type, old.data.empty() ? nullptr : old.data.data(),
                       static_cast<DWORD>(old.data.size()));
    else
        RegDeleteValueA(key, name);
}

}  // namespace

const char *CalibKeyPath(PlatformKind kind)
{
    // PLATFORM_9X gets the device class key; every other kind gets the service parameters key.
    return kind == PLATFORM_9X ? "System\\CurrentControlSet\\Services\\Class\\Touch\\0000\\DevResistiv"
                               : "System\\CurrentControlSet\\Services\\Zarvix\\Parameters\\ResistivType";
}

LONG CreateMachineKey(const char *path, REGSAM access, HKEY *key)
{
    DWORD disposition = 0;
    return RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key,
                           &disposition);
}

LONG WriteDwordValue(HKEY key, const char *name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
}

StoreResult StoreCalibration(PlatformKind kind, const CalibRecord &record, ValueWriter write)
{
    HKEY key = nullptr;
    if (CreateMachineKey(CalibKeyPath(kind), KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return StoreResult::KeyFailed;

    uint32_t values[6];
    ToValues(record, values);
    // All six are read before the first write, because once writing starts the old contents are
    // gone.
    OldValue old[6];
    for (int i = 0; i < 6; ++i)
        old[i] = ReadOld(key, kValueNames[i]);
    StoreResult result = StoreResult::Stored;
    // Example: if the fourth write (i = 3) fails, j runs 3, 2, 1, 0 and restores four values; the
    // fifth and sixth were never touched.
    for (int i = 0; i < 6; ++i) {
        if (write(key, kValueNames[i], values[i]) != ERROR_SUCCESS) {
            for (int j = i; j >= 0; --j)  // the failed one too: a write may fail half done
                PutBack(key, kValueNames[j], old[j]);
            result = StoreResult::ValueFailed;
            break;
        }
    }
    // The key is flushed after a rollback too, so the restored values are also written out before
    // the key closes.
    RegFlushKey(key);
    RegCloseKey(key);
    return result;
}

bool ReadCalibration(PlatformKind kind, CalibRecord &record)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CalibKeyPath(kind), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    uint32_t values[6] = {};
    bool whole = true;
    // The loop stops at the first value that is missing, is not a REG_DWORD or has another size.
    // The caller's record changes only when all six pass.
    for (int i = 0; i < 6 && whole; ++i) {
        DWORD type = 0, data = 0, size = sizeof data;
        whole = RegQueryValueExA(key, kValueNames[i], nullptr, &type, reinterpret_cast<BYTE *>(&data), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD && size == sizeof data;
        values[i] = data;
    }
    RegCloseKey(key);
    if (whole)
        record = FromValues(values);
    return whole;
}

KeyAccess CheckCalibrationKey(PlatformKind kind, KeyCreator create)
{
    HKEY key = nullptr;
    const LONG result = create(CalibKeyPath(kind), KEY_ALL_ACCESS, &key);
    if (result == ERROR_SUCCESS) {
        RegCloseKey(key);
        return KeyAccess::Writable;
    }
    // Only ERROR_ACCESS_DENIED counts as refused; any other error code is Failed.
    return result == ERROR_ACCESS_DENIED ? KeyAccess::Refused : KeyAccess::Failed;
}
