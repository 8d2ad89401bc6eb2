# Fails when one of the PROGRAMS (a list of files) loads Qt Widgets: the command-line tools run on
# machines without a display, and must not pull in the windows' libraries. Run as
#   cmake "-DPROGRAMS=<file>;<file>" -P check_no_widgets.cmake
# A program linked against a shared library names it in its dynamic section, as plain text.
set(faults "")
foreach(program IN LISTS PROGRAMS)
    file(STRINGS ${program} needed REGEX "libQt6Widgets")
    if(needed)
        list(APPEND faults "${program} links Qt Widgets")
    endif()
endforeach()
if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "no Qt Widgets")
