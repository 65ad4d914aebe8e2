# cmake -DNM=<nm> -DLIST=<file> -P checksymbols.cmake: fails when a symbol is defined strongly in more than
# one object of our static libraries, within one library or across two. A static link takes whichever copy it
# meets first and says nothing, so such a clash would only show as the wrong code running. Weak and unique
# symbols (inline functions, templates, vtables of inline classes) are repeated by design and are left out.
cmake_minimum_required(VERSION 3.25)
include(${LIST})

execute_process(COMMAND ${NM} -P -A -g --defined-only ${LIBRARIES}
    OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed: ${_err}")
endif()

# One line per symbol: "<archive>[<object>]: <name> <type> <value> <size>". Only the strong kinds stay.
string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
list(FILTER _lines INCLUDE REGEX "^[^ ]+\\]: [^ ]+ [TDBRGS]( |$)")
list(TRANSFORM _lines REPLACE "^(.*/)?([^/]+)\\[([^]]+)\\]: ([^ ]+) .*$" "\\4 \\2(\\3)")
list(SORT _lines)

# Sorted, the copies of a symbol stand together: each run of one name longer than one is a clash.
list(APPEND _lines "~end ~")
set(_name_of_run "")
set(_places "")
set(_clashes 0)
foreach(_line IN LISTS _lines)
    string(FIND "${_line}" " " _space)
    string(SUBSTRING "${_line}" 0 ${_space} _name)
    math(EXPR _space "${_space} + 1")
    string(SUBSTRING "${_line}" ${_space} -1 _place)
    if(NOT _name STREQUAL _name_of_run)
        list(LENGTH _places _copies)
        if(_copies GREATER 1)
            execute_process(COMMAND c++filt "${_name_of_run}" OUTPUT_VARIABLE _shown
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _filt_rc)
            if(NOT _filt_rc EQUAL 0 OR NOT _shown)
                set(_shown "${_name_of_run}")
            endif()
            list(JOIN _places ", " _places)
            message(SEND_ERROR "${_shown} is defined ${_copies} times: in ${_places}")
            math(EXPR _clashes "${_clashes} + 1")
        endif()
        set(_name_of_run "${_name}")
        set(_places "")
    endif()
    list(APPEND _places "${_place}")
endforeach()
list(LENGTH _lines _count)
math(EXPR _count "${_count} - 1")
if(_clashes)
    message(FATAL_ERROR "${_clashes} symbol(s) defined more than once in our libraries")
endif()
message("${_count} strong symbols, each defined once")
