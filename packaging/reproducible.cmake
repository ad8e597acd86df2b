# Makes the release's archives so that they hold nothing of the builder's machine: every entry
# owned by root, in name order, with the time SOURCE_DATE_EPOCH (even one still to come);
# directories and programs 0755, other files 0644. Used two ways:
# - by cpack, on the packages it has just made, before it writes their checksums. CPack 3.25
#   lets the builder's machine into them (modes cut by the umask, the builder's user and group,
#   the file system's order of entries, zip times in local time), so each is made again from
#   what it holds, with the tool that makes that kind of archive reproducibly: dpkg-deb
#   --root-owner-group for the .deb, GNU tar for the tarball, strip-nondeterminism for the zip
#   (which also writes times in UTC);
# - as `cmake -D source_dir=DIR -D name=NAME -D output=FILE -P reproducible.cmake`, for the
#   source release: the files of the commit checked out in DIR, under NAME/, as FILE (.tar.gz).
#   A tree with changes that are not committed has none: its release would not be the commit's.
set(epoch $ENV{SOURCE_DATE_EPOCH})

# tar_gz TREE FILE: what TREE holds, as the gzipped tarball FILE.
function(tar_gz tree file)
    file(GLOB top RELATIVE ${tree} ${tree}/*)
    execute_process(COMMAND tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
                            --mtime=@${epoch} --mode=u=rwX,go=rX -C ${tree} -cf - ${top}
                    COMMAND gzip -9n
                    OUTPUT_FILE ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(DEFINED source_dir)
    if(NOT EXISTS ${source_dir}/.git)
        message(FATAL_ERROR "A source release is made from a git checkout, which ${source_dir} "
                            "is not.")
    endif()
    set(git ${CMAKE_COMMAND} -E env --unset=GIT_DIR --unset=GIT_WORK_TREE git -C ${source_dir})
    execute_process(COMMAND ${git} status --porcelain --untracked-files=all
                    RESULT_VARIABLE status
                    OUTPUT_VARIABLE changes
                    ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "A source release is made from a git checkout, and git cannot read "
                            "${source_dir}:\n${error}")
    elseif(changes)
        message(NOTICE "${changes}")
        message(FATAL_ERROR "A source release holds the commit checked out, but the files in "
                            "${source_dir} listed above differ from it: commit them, or stash or "
                            "remove them.")
    endif()
    set(tree ${output}.tree)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    execute_process(COMMAND ${git} archive --format=tar --prefix=${name}/ HEAD
                    COMMAND tar -xmf - -C ${tree}
                    COMMAND_ERROR_IS_FATAL ANY)
    tar_gz(${tree} ${output})
    file(REMOVE_RECURSE ${tree})
    return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    if(package MATCHES "\\.deb$")
        # dpkg-deb only brings times newer than SOURCE_DATE_EPOCH down to it.
        execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree}
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND find ${tree} -exec touch -h -d @${epoch} {} +
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build ${tree} ${package}
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.tar\\.gz$")
        execute_process(COMMAND tar -xmzf ${package} -C ${tree} COMMAND_ERROR_IS_FATAL ANY)
        tar_gz(${tree} ${package})
    elseif(package MATCHES "\\.zip$")
        execute_process(COMMAND strip-nondeterminism --type zip --timestamp ${epoch} ${package}
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "no way to make ${package} reproducible")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
