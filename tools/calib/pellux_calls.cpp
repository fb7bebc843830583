/*
 * Binds the three touch API entry points from the loaded library and decides whether the driver
 * version accepts offsets.
 */
#include "pellux_calls.h"
#include <cstdint>
#include "pellux_loader.h"

namespace {

template <typename F> void Bind(HMODULE module, F &fn, const char *name)
{
    fn = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

}  // namespace

bool BindPellux(PelluxCalls &calls)
{
    // Reset first, so every pointer stays null unless it is found, and a partial binding is
    // released as a whole.
    calls = PelluxCalls();
    calls.module = LoadPelluxLibrary();
    if (!calls.module)
        return false;
    Bind(calls.module, calls.RequestDriverVersion, "RequestDriverVersion");
    Bind(calls.module, calls.SetOffsets, "SetOffsets");
    Bind(calls.module, calls.SetBuzzerLength, "SetBuzzerLength");
    if (calls.RequestDriverVersion && calls.SetOffsets && calls.SetBuzzerLength)
        return true;
    ReleasePellux(calls);
    return false;
}

void ReleasePellux(PelluxCalls &calls)
{
    if (calls.module)
        FreeLibrary(calls.module);
    calls = PelluxCalls();
}

bool DriverTakesOffsets(WORD version)
{
    // Read as signed: 0x0201 passes, 0x0200 does not, and 0x8000 or above is negative and fails.
    return static_cast<int16_t>(version) > 0x0200;
}
