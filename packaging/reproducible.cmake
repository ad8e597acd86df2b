# Run by cpack on the packages it has just made, before it writes their checksums. CPack 3.25
# lets the builder's machine into them: modes cut by the umask, the builder's user and group,
# the file system's order of entries, and zip times in local time. So each package is made again
# from what it holds, with the tool that makes that kind of archive reproducibly:
# dpkg-deb --root-owner-group for the .deb (it also sorts and clamps times to
# SOURCE_DATE_EPOCH), GNU tar for the tarball, and strip-nondeterminism for the zip (it also
# writes times in UTC). Every entry is owned by root, in name order, with the time
# SOURCE_DATE_EPOCH; directories and programs are 0755, other files 0644.
set(epoch $ENV{SOURCE_DATE_EPOCH})
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    if(package MATCHES "\\.deb$")
        execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree}
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build ${tree} ${package}
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.tar\\.gz$")
        execute_process(COMMAND tar -xzf ${package} -C ${tree} COMMAND_ERROR_IS_FATAL ANY)
        file(GLOB top RELATIVE ${tree} ${tree}/*)
        execute_process(COMMAND tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
                                --mtime=@${epoch} --mode=u=rwX,go=rX -C ${tree} -cf - ${top}
                        COMMAND gzip -9n
                        OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.zip$")
        execute_process(COMMAND strip-nondeterminism --type zip --timestamp ${epoch} ${package}
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "no way to make ${package} reproducible")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
