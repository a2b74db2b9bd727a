# Cross compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread): scripts/test-windows.sh builds the Windows
# tests with it, scripts/build-windows-deps.sh the libraries and
# scripts/package-windows.sh the program; an MSYS2 UCRT64 build needs no
# toolchain file at all.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The libraries built for Windows (KAZERUNE_WINDOWS_PREFIXES, a folder each)
# are searched like the compiler's own folder, and never the build machine's.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAZERUNE_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KAZERUNE_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
