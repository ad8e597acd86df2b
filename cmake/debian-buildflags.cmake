# Native build with the compile and link flags that Debian builds its own packages with, as this
# release's dpkg-buildflags gives them, with every hardening feature on. The project maps the
# source path itself: dpkg-buildflags would write it into a flag unquoted, which a space splits.
# A builder's own DEB_BUILD_MAINT_OPTIONS come after these, and CXXFLAGS and LDFLAGS from the
# environment before them all, as CMake always takes them.
set(options "hardening=+all reproducible=-fixfilepath,-fixdebugpath $ENV{DEB_BUILD_MAINT_OPTIONS}")
find_program(SUM4_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT SUM4_DPKG_BUILDFLAGS)
    return() # the configure names it, with whatever else is missing (CMakeLists.txt)
endif()
# In the C locale: the caller's may be one that the machine lacks, which perl warns of.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${options}" LC_ALL=C
                            ${SUM4_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE ${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# After what the preset gives (CMake reads this file more than once, so never appended to).
set(CMAKE_CXX_FLAGS_INIT "$CACHE{CMAKE_CXX_FLAGS_INIT} ${CPPFLAGS} ${CXXFLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${LDFLAGS}")
