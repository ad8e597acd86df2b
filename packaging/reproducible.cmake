# Makes the release's archives so that they hold nothing of the builder's machine: every entry
# owned by root, in name order, with the time SOURCE_DATE_EPOCH (even one still to come);
# directories and programs 0755, other files 0644. Used two ways:
# - by cpack, on the packages it has just made, before it writes their checksums. CPack 3.25
#   lets the builder's machine into them (modes cut by the umask, the builder's user and group,
#   the file system's order of entries, zip times in local time), so each is made again from
#   what it holds, with the tool that makes that kind of archive reproducibly: GNU tar for the
#   tarball, strip-nondeterminism for the zip (which also writes times in UTC);
# - as `cmake -D source_tree=DIR -D commit=ID -D output=FILE -P reproducible.cmake`, for the
#   source release: what DIR holds (the commit's files, under one top folder), as FILE (.tar.gz),
#   which names the commit as git archive does, in a pax header that `git get-tar-commit-id`
#   reads.
# The tools are run where the configure found them (cpack-options.cmake gives their paths), or
# for the source release where they are found now.
set(epoch $ENV{SOURCE_DATE_EPOCH})

# tar_gz TREE FILE [COMMIT]: what TREE holds, as the gzipped tarball FILE; with COMMIT, a pax
# archive whose global header names it, and whose headers hold no time or process of the build.
function(tar_gz tree file)
    file(GLOB top RELATIVE ${tree} ${tree}/*)
    set(format --format=gnu)
    if(ARGC GREATER 2)
        set(format --format=pax "--pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime,globexthdr.name=pax_global_header,globexthdr.mtime=${epoch},comment=${ARGV2}")
    endif()
    execute_process(COMMAND ${TOOL_TAR} --sort=name ${format} --owner=0 --group=0 --numeric-owner
                            --mtime=@${epoch} --mode=u=rwX,go=rX -C ${tree} -cf - ${top}
                    COMMAND ${TOOL_GZIP} -9n
                    OUTPUT_FILE ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(DEFINED source_tree)
    find_program(TOOL_TAR tar REQUIRED)
    find_program(TOOL_GZIP gzip REQUIRED)
    if(NOT commit MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "commit must be given as a hexadecimal ID: \"${commit}\"")
    endif()
    tar_gz(${source_tree} ${output} ${commit})
    return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    if(package MATCHES "\\.tar\\.gz$")
        execute_process(COMMAND ${TOOL_TAR} -xmzf ${package} -C ${tree} COMMAND_ERROR_IS_FATAL ANY)
        tar_gz(${tree} ${package})
    elseif(package MATCHES "\\.zip$")
        execute_process(COMMAND ${TOOL_STRIP_NONDETERMINISM} --type zip --timestamp ${epoch} ${package}
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "no way to make ${package} reproducible")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
