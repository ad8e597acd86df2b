# The facts of a release, from the newest entry of the Debian changelog as Debian's own tools
# read it: its maintainer, and its time in seconds since 1970, that every date in what ships is
# made from. SOURCE_DATE_EPOCH, where set, stands in for that time, as it does for Debian's
# tools. With release set, the entry must also be one that releases this package.
# In: changelog (the file), name (the package's), release (ON for a release). Out:
# release_epoch, release_maintainer.
# `cmake -D changelog=FILE -D name=NAME [-D release=ON] -P release.cmake` prints the time.

execute_process(COMMAND dpkg-parsechangelog -l ${changelog}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE fields
                ERROR_VARIABLE error)
# dpkg-parsechangelog only warns of an entry it cannot read, and then leaves its fields out.
if(NOT status EQUAL 0 OR error)
    message(FATAL_ERROR "Cannot read the newest entry of ${changelog} (dpkg-parsechangelog "
                        "exited with ${status}):\n${error}")
endif()
foreach(field Source Distribution Maintainer Timestamp)
    string(REGEX MATCH "(^|\n)${field}: ([^\n]*)" line "${fields}")
    set(${field} "${CMAKE_MATCH_2}")
endforeach()

if(release)
    if(NOT Source STREQUAL name)
        message(FATAL_ERROR "The newest entry of ${changelog} is for the package \"${Source}\", "
                            "not ${name}: a release's entry begins \"${name} (VERSION)\".")
    endif()
    if(Distribution STREQUAL "UNRELEASED")
        message(FATAL_ERROR "The newest entry of ${changelog} is UNRELEASED, which is work "
                            "between releases: release it with `dch -c ${changelog} -r` (which "
                            "also dates it now) and commit that.")
    endif()
endif()
set(release_maintainer "${Maintainer}")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(origin "SOURCE_DATE_EPOCH")
    if(NOT release_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is set, but not to a number of seconds since "
                            "1970: \"${release_epoch}\"")
    endif()
else()
    set(release_epoch "${Timestamp}")
    set(origin "the date of the newest entry of ${changelog}")
endif()
# Every date must fit every package: the zip's own dates begin in 1980 (and strip-nondeterminism
# takes none before 12:01 on its first day, so that no time zone can move one out), and the
# exact times in its extra fields are 32-bit seconds, which end in 2106.
set(first 315576060)
set(last 4294967295)
if(release_epoch LESS first OR release_epoch GREATER last)
    message(FATAL_ERROR "The release's time, ${release_epoch} seconds since 1970 (${origin}), "
                        "is not one that every package can hold: it must be from ${first} "
                        "(1980-01-01 12:01:00 UTC) to ${last} (2106-02-07 06:28:15 UTC).")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${release_epoch})
endif()
