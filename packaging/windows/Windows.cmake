# The Windows package: one folder, Lumaro-<version>-win64, that a user unzips and runs. It holds
# Lumaro.exe with the two sample dictionaries beside it, the Qt DLLs and plugins it loads, the
# compiler's runtime DLLs that they and the program share, README.txt and the licences.
#   cpack --config <build>/CPackConfig.cmake -G ZIP   (or -G NSIS: an installer)

# The icon, version information and manifest, compiled into the program.
set(CPACK_PACKAGE_VENDOR "Lumaro Team")
# The copyright of the licence, year and holder.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE LUMARO_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REPLACE "(c)" "(C)" LUMARO_COPYRIGHT "${LUMARO_COPYRIGHT}")
set(LUMARO_ICON ${CMAKE_CURRENT_LIST_DIR}/lumaro.ico)
# lumaro.ico is rendered from lumaro.svg, 16 to 256 px:
#   for s in 16 24 32 48 64 256; do rsvg-convert -w $s -h $s lumaro.svg -o $s.png; done
#   convert 16.png 24.png 32.png 48.png 64.png 256.png windows/lumaro.ico
set(LUMARO_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/Lumaro.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Lumaro.manifest.in ${LUMARO_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Lumaro.rc.in ${CMAKE_CURRENT_BINARY_DIR}/Lumaro.rc @ONLY)
target_sources(Lumaro PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Lumaro.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/Lumaro.rc APPEND PROPERTY OBJECT_DEPENDS
             ${LUMARO_ICON} ${LUMARO_MANIFEST})

install(TARGETS Lumaro RUNTIME DESTINATION .)
# The sample dictionaries in UTF-8, which the program reads as such on every Windows, whatever
# its ANSI code page.
find_program(LUMARO_PYTHON3 python3 REQUIRED)
foreach(dictionary LUMARO1.TXT LUMARO2.TXT)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${dictionary}
        COMMAND ${LUMARO_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/compose.py
                ${PROJECT_SOURCE_DIR}/data/${dictionary} ${CMAKE_CURRENT_BINARY_DIR}/${dictionary}
        DEPENDS ${PROJECT_SOURCE_DIR}/data/${dictionary} ${CMAKE_CURRENT_LIST_DIR}/compose.py
        VERBATIM)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${dictionary} DESTINATION .)
endforeach()
add_custom_target(WindowsDictionaries ALL
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/LUMARO1.TXT ${CMAKE_CURRENT_BINARY_DIR}/LUMARO2.TXT)
# Which Qt the package carries, as the README and the installer's entry in Settings name it: its
# version and the Debian source it was built from, which scripts/build-qt-windows.sh records.
get_filename_component(qt_licences "${QT6_INSTALL_PREFIX}/licenses" ABSOLUTE)
file(STRINGS ${qt_licences}/qt6-base-version.txt LUMARO_QT_SOURCE_VERSION LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qt_licences}/qt6-base-version.txt)
set(CPACK_LUMARO_QT "Qt ${Qt6_VERSION} (Debian's qt6-base ${LUMARO_QT_SOURCE_VERSION})")
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
# The licence of every part shipped, with Windows line ends for Notepad: ours; Qt's (the LGPL,
# which builds on the GPL) with the notices of the code of others that Qt's DLLs hold; GCC's
# runtime (the GPL with its Runtime Library Exception); and MinGW-w64's, whose C runtime is in
# every program and DLL here and whose winpthreads is a DLL of its own (Debian's record of their
# terms, from the cross compiler's package).
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
               @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
set(licences
    LGPL-3.txt /usr/share/common-licenses/LGPL-3
    GPL-3.txt /usr/share/common-licenses/GPL-3
    Qt-third-party.txt ${qt_licences}/Qt-third-party.txt
    GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt
        ${CMAKE_CURRENT_LIST_DIR}/licenses/GCC-RUNTIME-LIBRARY-EXCEPTION-3.1.txt
    MinGW-w64.txt /usr/share/doc/mingw-w64-common/copyright)
while(licences)
    list(POP_FRONT licences name source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "The licence ${name} is shipped from ${source}, which is missing")
    endif()
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/licenses/${name} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licenses/${name} DESTINATION licenses)
endwhile()

# Qt: the DLLs the program links and the plugins it loads, in the folders Qt looks in beside the
# program. No import libraries, no test library, no offscreen platform. The plugins' targets are
# found by name, as a Qt need not load them with their modules (Debian's Qt 6.8 does not). The
# Windows style is windowsvista up to Qt 6.6 and modernwindows from Qt 6.7.
if(Qt6_VERSION VERSION_LESS 6.7)
    set(windows_style QWindowsVistaStylePlugin)
else()
    set(windows_style QModernWindowsStylePlugin)
endif()
foreach(plugin IN ITEMS Gui:QWindowsIntegrationPlugin Widgets:${windows_style})
    string(REPLACE ":" ";" plugin "${plugin}")
    list(POP_FRONT plugin module)
    if(NOT TARGET Qt6::${plugin})
        find_package(Qt6${plugin} ${Qt6_VERSION} EXACT REQUIRED CONFIG
                     PATHS ${Qt6${module}_DIR} NO_DEFAULT_PATH)
    endif()
endforeach()
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::${windows_style}> DESTINATION styles)

# The compiler's runtime, which Qt's DLLs and the program share.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_dll}" OR NOT EXISTS "${runtime_dll}")
        message(FATAL_ERROR "The compiler's ${dll} was not found")
    endif()
    file(REAL_PATH "${runtime_dll}" runtime_dll)
    install(FILES ${runtime_dll} DESTINATION .)
endforeach()

# The DLLs come with their symbol tables, which no user needs: stripped, they are a third of the size.
install(CODE "set(LUMARO_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
    file(GLOB_RECURSE dlls "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(dll IN LISTS dlls)
        execute_process(COMMAND ${LUMARO_STRIP} --strip-unneeded ${dll} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Lumaro)
set(CPACK_PACKAGE_FILE_NAME Lumaro-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dictionary viewer for two plain-text dictionaries")
set(CPACK_STRIP_FILES ON)

# The installer (-G NSIS, where makensis is there) installs for the user alone, into
# %LOCALAPPDATA%\Programs\Lumaro, so that the user can replace the dictionaries beside the
# program without administrator rights: the program's files as in the zip's folder, one Start-menu
# entry, and an uninstaller that Settings lists. Our own script, NSIS.template.in; CPack fills its
# @-variables. An upgrade installs into the folder of the install before it and keeps the user's
# dictionaries; so does the uninstaller, where they are not the samples.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Lumaro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Lumaro)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN Lumaro.exe)
set(CPACK_NSIS_INSTALLED_ICON_NAME Lumaro.exe)
set(CPACK_NSIS_MUI_ICON ${LUMARO_ICON})
set(CPACK_NSIS_MUI_UNIICON ${LUMARO_ICON})
set(CPACK_NSIS_DISPLAY_NAME Lumaro)
set(CPACK_NSIS_PACKAGE_NAME Lumaro)
# The setup program's copyright, the program's.
set(CPACK_NSIS_LEGAL_COPYRIGHT "${LUMARO_COPYRIGHT}")
# A 64-bit installer, as the program is.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# The uninstaller's list of the files installed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/NSISFileList.cmake)
include(CPack)
