# Cross-builds the Windows program on Debian with MinGW-w64 (the posix thread
# variant, which the C++ standard library's threads need) and runs the test
# programs through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is one file: the compiler's own runtime (libstdc++, libgcc,
# winpthread) goes inside it, so it imports nothing but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine maps file names through the Unix locale; a UTF-8 one lets it name any
# file, also where the machine sets no locale at all.
set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=C.UTF-8 wine)
