// One instance at a time through a named mutex created initially owned.
#pragma once
#include <windows.h>

// CreateMutexA(nullptr, TRUE, name), leaving its last error for the caller;
// tests put a stand-in in its place.
using OwnedMutexCreator = HANDLE (*)(const char *name);
HANDLE CreateOwnedMutex(const char *name);

struct InstanceLock {
    HANDLE mutex = nullptr;      // to be closed at the end; null when it could not be had
    bool otherRunning = false;   // another instance holds the name
};

// An existing mutex means another instance. So does a refused one: an
// instance with more rights (elevated) created it, and this one may not open it.
InstanceLock TakeInstanceLock(const char *name, OwnedMutexCreator create = CreateOwnedMutex);
