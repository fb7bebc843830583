/*
 * Takes a mutex that is owned from its creation and reads the last error straight after the
 * creator, which tells whether another instance holds the name.
 */
#include "single_instance.h"

HANDLE CreateOwnedMutex(const char *name)
{
    return CreateMutexA(nullptr, TRUE, name);
}

InstanceLock TakeInstanceLock(const char *name, OwnedMutexCreator create)
{
    InstanceLock lock;
    lock.mutex = create(name);
    const DWORD error = GetLastError();
    lock.otherRunning = lock.mutex ? error == ERROR_ALREADY_EXISTS : error == ERROR_ACCESS_DENIED;
    return lock;
}
