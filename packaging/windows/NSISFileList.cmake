# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the files are staged, before makensis: writes the
# uninstaller's list of what the installer puts into the folder, uninstall-files.nsh beside the
# staged folder, which NSIS.template.in includes. Each file is removed by name, then each folder
# deepest first, and only when empty, so that nothing the user added goes with them. The two
# dictionaries are not in the list: the uninstaller removes each only when it is the sample.
cmake_policy(VERSION 3.25)
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
set(dictionaries LUMARO1.TXT LUMARO2.TXT)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(REMOVE_ITEM folders ${files})
list(SORT files)
# A folder sorts after the folders it lies in; reversed, the deepest come first.
list(SORT folders)
list(REVERSE folders)
foreach(dictionary IN LISTS dictionaries)
    if(NOT dictionary IN_LIST files)
        message(FATAL_ERROR "The staged files hold no ${dictionary}")
    endif()
endforeach()
list(REMOVE_ITEM files ${dictionaries})

set(script "")
foreach(kind file folder)
    set(command Delete)
    if(kind STREQUAL "folder")
        set(command RMDir)
    endif()
    foreach(path IN LISTS ${kind}s)
        # NSIS paths use backslashes, and a dollar sign stands for itself when doubled.
        string(REPLACE "/" "\\" path "${path}")
        string(REPLACE "$" "$$" path "${path}")
        string(APPEND script "    ${command} \"$INSTDIR\\${path}\"\n")
    endforeach()
endforeach()
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/uninstall-files.nsh" "${script}")
