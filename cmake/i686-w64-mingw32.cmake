# Cross build for 32-bit x86 Windows with Debian's mingw-w64, run and tested under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The POSIX-threads variant: the win32-threads one has no std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the GCC, C++ and threads runtimes in, so the program needs no DLL that Windows lacks;
# leave the PE time stamp out, so that two builds of the same sources are the same bytes; and
# mark it as Microsoft's linker does by default: movable by ASLR and run with DEP (GNU ld's
# defaults too, said here so that they stay), and needing no Terminal Server shims.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--no-insert-timestamp -Wl,--dynamicbase,--nxcompat,--tsaware")

# The tests run what is built here under Wine, with its state in the build tree: a prefix for
# each kind of Windows, win32 and win64, under WINE_PREFIX.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
