# The install rules, from which cmake --install and the packages take what they hold: the
# program, and what packaging/CMakeLists.txt made for it, which includes this once it has.
# Paths in the binary folder are packaging/'s.
if(WIN32)
    # A Windows program sits at the top of its folder, with the texts a Windows user opens.
    install(TARGETS sum4 RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
            DESTINATION .)
    return()
endif()

# The directories that the install rules fill, made first, 0755 whatever the installer's umask
# (which `cmake --install` would apply to the modes it makes them with); those that are there
# already stay as they are.
find_program(TOOL_SH sh)
set(root "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}") # where the install goes, at install time
set(install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
install(CODE "execute_process(COMMAND \"${TOOL_SH}\" \"${PROJECT_SOURCE_DIR}/packaging/make-dirs.sh\"
                                      \"${root}\" ${install_dirs}
                              RESULT_VARIABLE status)
              if(NOT status EQUAL 0)
                  message(FATAL_ERROR \"cannot make the directories in ${root}\")
              endif()")
install(TARGETS sum4 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sum4.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The program's licence and changelog. The Debian package's build leaves them to debhelper,
# which installs them as Debian names them.
option(SUM4_INSTALL_DOCS "Install the licence and the changelog" ON)
if(SUM4_INSTALL_DOCS)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
