# cmake -DTESTS=<tests folder> -P checkskips.cmake: fails when a test skips past the macros of tests/skips.h, which
# know whether a skip is one that CI must not pass over (a missing reference tool or fixture) or one that this
# machine cannot help (no adapter, no second screen).
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE _files ${TESTS}/*.cpp ${TESTS}/*.h)
list(REMOVE_ITEM _files ${TESTS}/skips.h)
set(_bare 0)
foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _lines REGEX "QSKIP[ \t]*\\(")
    foreach(_line IN LISTS _lines)
        file(RELATIVE_PATH _shown ${TESTS} ${_file})
        string(STRIP "${_line}" _line)
        message(SEND_ERROR "tests/${_shown}: ${_line}")
        math(EXPR _bare "${_bare} + 1")
    endforeach()
endforeach()
if(_bare)
    message(FATAL_ERROR "${_bare} bare QSKIP: skip through SIGMORA_SKIP_MISSING or SIGMORA_SKIP_HERE (tests/skips.h)")
endif()
