# The facts of a release, from the newest entry of the Debian changelog as Debian's own tools
# read it: its maintainer, and its time in seconds since 1970, that every date in what ships is
# made from. SOURCE_DATE_EPOCH, where set, stands in for that time, as it does for Debian's
# tools. With release set, the entry must also be one that releases this package, signed by a
# person of the project's and dated as it is written.
# In: changelog (the file), name (the package's), release (ON for a release). Out:
# release_epoch, release_maintainer.
# `cmake -D changelog=FILE -D name=NAME [-D release=ON] -P release.cmake` prints the time.

find_program(TOOL_DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(NOT TOOL_DPKG_PARSECHANGELOG)
    message(FATAL_ERROR "Cannot read ${changelog}, for want of dpkg-parsechangelog (on Debian: "
                        "apt-get install dpkg-dev)")
endif()
# In the C locale: the caller's may be one that the machine lacks, which perl warns of.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${TOOL_DPKG_PARSECHANGELOG} -l ${changelog}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE fields
                ERROR_VARIABLE error)
# dpkg-parsechangelog only warns of an entry it cannot read, and then leaves its fields out.
if(NOT status EQUAL 0 OR error)
    message(FATAL_ERROR "Cannot read the newest entry of ${changelog} (dpkg-parsechangelog "
                        "exited with ${status}):\n${error}")
endif()
foreach(field Source Distribution Maintainer Date Timestamp)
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
                            "between releases: release it with `dch -c ${changelog} -m -r \"\"` "
                            "(which also dates it now) and commit that.")
    endif()

    # Where the newest entry is signed: " -- NAME <ADDRESS>  DATE".
    file(STRINGS ${changelog} lines)
    set(trailer 0)
    foreach(line IN LISTS lines)
        math(EXPR trailer "${trailer} + 1")
        if(line MATCHES "^ -- ")
            break()
        endif()
    endforeach()
    set(where "${changelog}, line ${trailer},")

    # dch signs as the user it runs as where DEBEMAIL is not set: root, at the machine's name.
    cmake_host_system_information(RESULT host QUERY HOSTNAME)
    string(TOLOWER "${Maintainer}" maintainer)
    if(NOT maintainer MATCHES "^([^<>@]+) <([^<>@ ]+)@([^<>@ ]+\\.[a-z0-9-]+)>$"
       OR CMAKE_MATCH_1 STREQUAL "root" OR CMAKE_MATCH_2 STREQUAL "root"
       OR CMAKE_MATCH_3 STREQUAL host)
        message(FATAL_ERROR "${where} signs the newest entry as \"${Maintainer}\", who is no "
                            "maintainer of the project's: a release is signed with a name and "
                            "an address at a domain, as the entry before it is. Write the "
                            "project's there (dch -m keeps the previous entry's maintainer).")
    endif()

    # The date as written must be the one that the time says: dpkg-parsechangelog reads a day
    # that does not exist, or a zone past 23:59, as some other time, and takes any weekday.
    set(date "${Date}")
    if(date MATCHES "^([A-Z][a-z][a-z]), ([0-9]) (.*)$")
        set(date "${CMAKE_MATCH_1}, 0${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    endif()
    set(rendered "")
    if(Timestamp MATCHES "^[0-9]+$" AND date MATCHES " ([+-])([01][0-9]|2[0-3])([0-5][0-9])$")
        set(zone "${CMAKE_MATCH_1}${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
        math(EXPR local "${Timestamp} ${CMAKE_MATCH_1} (${CMAKE_MATCH_2} * 3600 + ${CMAKE_MATCH_3} * 60)")
        set(caller_epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(caller_has_epoch FALSE)
        if(DEFINED ENV{SOURCE_DATE_EPOCH})
            set(caller_has_epoch TRUE)
        endif()
        set(ENV{SOURCE_DATE_EPOCH} ${local}) # what string(TIMESTAMP) renders
        string(TIMESTAMP rendered "%a, %d %b %Y %H:%M:%S ${zone}" UTC)
        unset(ENV{SOURCE_DATE_EPOCH})
        if(caller_has_epoch)
            set(ENV{SOURCE_DATE_EPOCH} "${caller_epoch}")
        endif()
    endif()
    # A time before 1970 cannot be rendered here; it is refused for the range, below.
    if(NOT rendered STREQUAL date AND NOT Timestamp MATCHES "^-[0-9]+$")
        message(FATAL_ERROR "${where} dates the newest entry \"${Date}\", which is not a time "
                            "as written (it reads as \"${rendered}\"): write the date as "
                            "`date -R` gives it, a zone from -2359 to +2359 and the weekday of "
                            "that day.")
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
