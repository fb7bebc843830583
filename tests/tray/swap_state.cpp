// Exits with 1 when the mouse buttons are swapped, else 0. Wine caches the
// setting in each process, so a running test reads it through a new process.
#include <windows.h>

int main() {
    return GetSystemMetrics(SM_SWAPBUTTON) ? 1 : 0;
}
