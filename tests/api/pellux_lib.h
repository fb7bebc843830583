// Loads Pellux.dll by name, as its callers do, and binds all fifteen exports.
// Each instance is a fresh load, so the library's cached state starts empty.
#pragma once
#include <windows.h>

struct PelluxLib {
    // Every export is cdecl; the setters return 1 on success and 0 on failure, as the tests
    // expect.
    typedef WORD(__cdecl *WordFn)();
    typedef BYTE(__cdecl *ByteFn)();
    typedef int(__cdecl *Set0)();
    typedef int(__cdecl *Set1)(unsigned);
    typedef int(__cdecl *Set2)(unsigned, unsigned);
    typedef int(__cdecl *Set4)(DWORD, DWORD, DWORD, DWORD);

    HMODULE module = nullptr;
    WordFn RequestDriverVersion = nullptr;
    ByteFn RequestFirmwareVersion = nullptr, RequestTouchType = nullptr;
    Set1 SetBuzzerLength = nullptr, SetIntensity = nullptr, SetFullIntensity = nullptr, SetContrast = nullptr,
         SetIRLineTimeout = nullptr, SetTouchMode = nullptr, SetWideTouchArea = nullptr;
    Set2 SetFullIntensityI = nullptr;
    Set4 SetOffsets = nullptr, SetClippings = nullptr;
    Set0 ResetOffsets = nullptr, ResetClippings = nullptr;

    PelluxLib()
    {
        // The DLL is loaded by bare name, so the standard search order finds it. On failure every
        // pointer stays null and complete() is false.
        module = LoadLibraryA("pellux.dll");
        if (!module)
            return;
        Bind(RequestDriverVersion, "RequestDriverVersion");
        Bind(RequestFirmwareVersion, "RequestFirmwareVersion");
        Bind(RequestTouchType, "RequestTouchType");
        Bind(SetBuzzerLength, "SetBuzzerLength");
        Bind(SetIntensity, "SetIntensity");
        Bind(SetFullIntensity, "SetFullIntensity");
        Bind(SetFullIntensityI, "SetFullIntensityI");
        Bind(SetContrast, "SetContrast");
        Bind(SetIRLineTimeout, "SetIRLineTimeout");
        Bind(SetTouchMode, "SetTouchMode");
        Bind(SetWideTouchArea, "SetWideTouchArea");
        Bind(SetOffsets, "SetOffsets");
        Bind(SetClippings, "SetClippings");
        Bind(ResetOffsets, "ResetOffsets");
        Bind(ResetClippings, "ResetClippings");
    }
    // The fixture destroys the old instance before it builds a new one. Unless something else
    // holds the DLL, its reference count drops to zero, and the next load starts with empty cached
    // state.
    ~PelluxLib()
    {
        if (module)
            FreeLibrary(module);
    }
    // Copying is disabled so that two owners never both call FreeLibrary on one handle.
    PelluxLib(const PelluxLib &) = delete;
    PelluxLib &operator=(const PelluxLib &) = delete;

    // Tests call the pointers without checking them, so the fixture asserts this first.
    bool complete() const
    {
        return module && RequestDriverVersion && RequestFirmwareVersion && RequestTouchType && SetBuzzerLength &&
               SetIntensity && SetFullIntensity && SetFullIntensityI && SetContrast && SetIRLineTimeout &&
               SetTouchMode && SetWideTouchArea && SetOffsets && SetClippings && ResetOffsets && ResetClippings;
    }

private:
    template <typename F> void Bind(F &fn, const char *name)
    {
        // GetProcAddress returns a FARPROC, so the result is cast through void* to the typed
        // pointer; a missing export leaves it null.
        fn = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
    }
};
