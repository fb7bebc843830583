# The test build: the same sources for 64-bit Windows, because the rig runs
# 64-bit Wine only (this kernel does not execute 32-bit programs).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
