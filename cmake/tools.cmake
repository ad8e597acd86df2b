# find_tools(VAR REQUIRED PART PROGRAM:PACKAGE...): sets VAR to whether every PROGRAM is found,
# each as the cache variable TOOL_<PROGRAM> (upper case); a PROGRAM that is an absolute path is
# a file that must be there. Where one is not, PART is left out,
# with a line that says so and names what to install (PACKAGE, Debian's name for it); where
# REQUIRED is true, the configure stops there instead. VAR_why is set to that line.
function(find_tools var required part)
    set(missing "")
    set(packages "")
    foreach(entry IN LISTS ARGN)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 program)
        list(GET entry 1 package)
        if(IS_ABSOLUTE "${program}")
            # A file, not a program: a tool's data, where Debian puts it.
            if(NOT EXISTS "${program}")
                list(APPEND missing ${program})
                list(APPEND packages ${package})
            endif()
            continue()
        endif()
        tool_variable(id ${program})
        find_program(${id} ${program})
        if(NOT ${id})
            list(APPEND missing ${program})
            list(APPEND packages ${package})
        endif()
    endforeach()
    if(NOT missing)
        set(${var} TRUE PARENT_SCOPE)
        return()
    endif()
    list(REMOVE_DUPLICATES packages)
    string(REPLACE ";" ", " missing "${missing}")
    string(REPLACE ";" " " packages "${packages}")
    leave_out(${required} "${part}" "${missing}" "on Debian: apt-get install ${packages}")
    set(${var} FALSE PARENT_SCOPE)
    set(${var}_why "${part}: left out, for want of ${missing} (on Debian: apt-get install ${packages})"
        PARENT_SCOPE)
endfunction()

# leave_out(REQUIRED PART NEEDS INSTALL): says that PART is left out for want of NEEDS, which
# INSTALL brings; where REQUIRED is true, as an error that stops the configure instead. Before
# project() it stops at once; after, every part that is wanted is named first, and
# stop_for_missing() stops the configure at its end, with one line that installs them all.
function(leave_out required part needs install)
    if(required AND NOT PROJECT_NAME)
        message(FATAL_ERROR "${part} needs ${needs}, which is not found (${install})")
    elseif(required)
        message("${part} needs ${needs}, which is not found (${install})")
        string(REGEX REPLACE "^.*apt-get install " "" packages "${install}")
        separate_arguments(packages)
        set_property(GLOBAL APPEND PROPERTY sum4_missing_packages ${packages})
        return()
    endif()
    message(STATUS "${part}: left out, for want of ${needs} (${install})")
endfunction()

# stop_for_missing(): where leave_out() named something that is wanted, stops the configure,
# with one line that installs every package it named.
function(stop_for_missing)
    get_property(packages GLOBAL PROPERTY sum4_missing_packages)
    if(packages)
        list(REMOVE_DUPLICATES packages)
        list(JOIN packages " " packages)
        message(FATAL_ERROR "This build wants each of the above, which is not found. On Debian, "
                            "all of them: sudo apt-get install -y ${packages}")
    endif()
endfunction()

# tool_variable(VAR PROGRAM): sets VAR to the name of the cache variable that find_tools keeps
# PROGRAM's path in.
function(tool_variable var program)
    string(MAKE_C_IDENTIFIER "${program}" id)
    string(TOUPPER "TOOL_${id}" id)
    set(${var} ${id} PARENT_SCOPE)
endfunction()
