# The facts of a release, from the newest entry of the program's own changelog, read here with
# CMake alone (no other tool): its first line, "NAME VERSION (YYYY-MM-DD HH:MM:SS UTC)", gives
# the version and the release's time, in seconds since 1970, that every date in what ships is
# made from. SOURCE_DATE_EPOCH, where set, stands in for that time, as it does for every tool
# of a build.
# In: changelog (the file), name (the program's). Out: release_version, release_epoch.
# `cmake -D changelog=FILE -D name=NAME [-D print=version] -P release.cmake` prints the time, or
# the version.

file(STRINGS ${changelog} head LIMIT_COUNT 1)
set(form "\"${name} 1.0.0 (2026-12-20 08:41:44 UTC)\"")
if(NOT head MATCHES "^${name} ([0-9]+)\\.([0-9]+)\\.([0-9]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) UTC\\)$")
    message(FATAL_ERROR "${changelog}, line 1: the newest entry does not begin with its version "
                        "MAJOR.MINOR.PATCH and release time, as ${form}: \"${head}\"")
endif()
set(release_version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
# Each part goes into the Windows version resource, which holds 0 to 65535.
foreach(part ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    if(part GREATER 65535)
        message(FATAL_ERROR "${changelog}, line 1: each part of the version ${release_version} "
                            "must be from 0 to 65535, the most that Windows' version resource holds")
    endif()
endforeach()

# Seconds since 1970 of the date and time in UTC, by the proleptic Gregorian calendar (days
# from the civil date, counted in eras of 400 years), then rendered again: a day or time that
# does not exist reads as another, and is refused.
set(written "${CMAKE_MATCH_4}-${CMAKE_MATCH_5}-${CMAKE_MATCH_6} ${CMAKE_MATCH_7}:${CMAKE_MATCH_8}:${CMAKE_MATCH_9}")
string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+) 0*([0-9]+):0*([0-9]+):0*([0-9]+)$" parts "${written}")
set(y ${CMAKE_MATCH_1})
set(m ${CMAKE_MATCH_2})
set(d ${CMAKE_MATCH_3})
set(hms "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
endif()
math(EXPR era "${y} / 400")
math(EXPR yoe "${y} - ${era} * 400")
math(EXPR mp "(${m} + 9) % 12")
math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
math(EXPR written_epoch "(${era} * 146097 + ${doe} - 719468) * 86400 + ${hms}")
set(caller_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(caller_has_epoch FALSE)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(caller_has_epoch TRUE)
endif()
set(rendered "")
if(written_epoch GREATER_EQUAL 0)
    set(ENV{SOURCE_DATE_EPOCH} ${written_epoch}) # what string(TIMESTAMP) renders
    string(TIMESTAMP rendered "%Y-%m-%d %H:%M:%S" UTC)
endif()
unset(ENV{SOURCE_DATE_EPOCH})
if(caller_has_epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${caller_epoch}")
endif()
# A time before 1970 cannot be rendered here; it is refused for the range, below.
if(NOT rendered STREQUAL written AND written_epoch GREATER_EQUAL 0)
    message(FATAL_ERROR "${changelog}, line 1: the release time ${written} UTC is not a time as "
                        "written (it reads as ${rendered} UTC): write it as "
                        "`date -u '+%Y-%m-%d %H:%M:%S UTC'` gives it.")
endif()

if(caller_has_epoch)
    set(release_epoch "${caller_epoch}")
    set(origin "SOURCE_DATE_EPOCH")
    if(NOT release_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is set, but not to a number of seconds since "
                            "1970: \"${release_epoch}\"")
    endif()
else()
    set(release_epoch "${written_epoch}")
    set(origin "the newest entry of ${changelog}")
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
    if(print STREQUAL "version")
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${release_version})
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${release_epoch})
    endif()
endif()
