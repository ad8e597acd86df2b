# Cross build for 32-bit x86 Windows with Debian's mingw-w64, run and tested under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The POSIX-threads variant: the win32-threads one has no std::mutex, which GoogleTest needs.
# Each is found here, and a missing one named with its package.
foreach(kind C:gcc-posix CXX:g++-posix RC:windres)
    string(REPLACE ":" ";" kind ${kind})
    list(GET kind 0 language)
    list(GET kind 1 program)
    find_program(SUM4_${language}_COMPILER i686-w64-mingw32-${program})
    if(NOT SUM4_${language}_COMPILER)
        message(FATAL_ERROR "The Windows build needs i686-w64-mingw32-${program}, which is not "
                            "found (on Debian: apt-get install g++-mingw-w64-i686)")
    endif()
    set(CMAKE_${language}_COMPILER ${SUM4_${language}_COMPILER})
endforeach()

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
