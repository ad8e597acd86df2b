# The facts of a release, from the newest entry of the Debian changelog as Debian's own tools
# read it: its version, which must be the project's; its maintainer; and its time, in seconds
# since 1970, that every date in what ships is made from. SOURCE_DATE_EPOCH, where set, stands
# in for that time, as it does for Debian's tools.
# In: changelog (the file), version (the project's). Out: release_epoch, release_maintainer.
# `cmake -D changelog=FILE -D version=VERSION -P release.cmake` prints the time.

execute_process(COMMAND dpkg-parsechangelog -l ${changelog}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE fields
                ERROR_VARIABLE error)
# dpkg-parsechangelog only warns of an entry it cannot read, and then leaves its fields out.
if(NOT status EQUAL 0 OR error)
    message(FATAL_ERROR "Cannot read the newest entry of ${changelog}:\n${error}")
endif()
foreach(field Version Maintainer Timestamp)
    string(REGEX MATCH "(^|\n)${field}: ([^\n]*)" line "${fields}")
    set(${field} "${CMAKE_MATCH_2}")
endforeach()

if(NOT Version STREQUAL version)
    message(FATAL_ERROR "The newest entry of ${changelog} is for version \"${Version}\", but "
                        "project() in CMakeLists.txt gives ${version}. A release sets its "
                        "version in both: add its entry at the top of the changelog, or set "
                        "project()'s VERSION to the changelog's.")
endif()
set(release_maintainer "${Maintainer}")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT release_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is set, but not to a number of seconds since "
                            "1970: \"${release_epoch}\"")
    endif()
else()
    set(release_epoch "${Timestamp}")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${release_epoch})
endif()
