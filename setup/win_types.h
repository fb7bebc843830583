// The Windows integer types that the pure modules use, without the platform
// headers, so that those modules also build natively (fuzzing). On Windows
// the typedefs repeat the platform's own, which C++ allows.
#pragma once
#include <cstdint>

#ifdef _WIN32
typedef unsigned long DWORD;
#else
typedef uint32_t DWORD;
#endif
typedef unsigned char BYTE;
