# The project's version and release date are those of the newest entry of
# debian/changelog (the Debian package's changelog), so that the program, its package
# and its metadata can only ever name the version the changelog describes:
#   lumaro (0.1.0) unstable; urgency=medium
#   ...
#    -- Name <address>  Tue, 22 Dec 2026 06:30:00 +0000
# Sets LUMARO_VERSION and LUMARO_RELEASE_DATE (YYYY-MM-DD).
function(lumaro_read_changelog changelog)
    file(STRINGS ${changelog} heading LIMIT_COUNT 1)
    if(NOT heading MATCHES "^lumaro \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
        message(FATAL_ERROR "${changelog}: the first line names no version: ${heading}")
    endif()
    set(LUMARO_VERSION ${CMAKE_MATCH_1} PARENT_SCOPE)

    file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "${changelog}: the newest entry has no date: ${trailer}")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    if(month LESS 0)
        message(FATAL_ERROR "${changelog}: no month ${CMAKE_MATCH_2} in ${trailer}")
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
        set(month 0${month})
    endif()
    string(LENGTH ${day} digits)
    if(digits EQUAL 1)
        set(day 0${day})
    endif()
    set(LUMARO_RELEASE_DATE ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

lumaro_read_changelog(${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
