# The release's time, in seconds since 1970, that every date in what ships is made from:
# SOURCE_DATE_EPOCH where that is set; else, in a git checkout, the time of the commit being
# built; else the time that a source release carries in commit-time. Never that of a repository
# that merely holds the tree, and never a guess: what cannot be known stops the build.
# In: source_dir. Out: release_epoch. `cmake -D source_dir=DIR -P release-date.cmake` prints it.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT release_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is set, but not to a number of seconds since "
                            "1970: \"${release_epoch}\"")
    endif()
elseif(EXISTS ${source_dir}/.git)
    # git's own checks stay: a checkout owned by another user is refused, not read.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=GIT_DIR --unset=GIT_WORK_TREE
                            git log -1 --format=%ct
                    WORKING_DIRECTORY ${source_dir}
                    RESULT_VARIABLE status
                    OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_VARIABLE error)
    if(NOT status EQUAL 0 OR NOT release_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "Cannot read the time of the commit being built from git (${status}):"
                            "\n${error}\nSet SOURCE_DATE_EPOCH to the release's time instead.")
    endif()
else()
    file(STRINGS ${source_dir}/packaging/commit-time release_epoch LIMIT_COUNT 1)
    if(NOT release_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${source_dir} is neither a git checkout nor a source release, so "
                            "the release's time is not known: set SOURCE_DATE_EPOCH to it.")
    endif()
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${release_epoch})
endif()
