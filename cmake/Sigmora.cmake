# Build helpers shared by every library, test and benchmark.

set(SIGMORA_SRC_DIR ${PROJECT_SOURCE_DIR}/src)
get_filename_component(SIGMORA_FIXTURES_DIR ${PROJECT_SOURCE_DIR}/../shared/fixtures ABSOLUTE)
set(SIGMORA_TEST_DATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)
find_program(SIGMORA_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT SIGMORA_PYTHON)
    find_program(SIGMORA_PYTHON python3)
endif()

# Two precompiled headers of the common Qt headers, each built once and reused by many targets: parsing Qt again
# for each file was most of the build. The headless one (cmake/sigmora_pch_headless.h) serves the libraries that
# build without widgets and their tests, the full one adds the widget headers for the rest. Each sees the Qt module
# macros of the modules every one of its targets links. clang loads a header lazily, so it pays off for every file;
# gcc reads all of it for each file, which only the tests (each including the whole of QtTest and QtCore) win back.
# The sanitizer build of the fuzz targets compiles without them (clang refuses a header built with other sanitizer
# options).
if(SIGMORA_FUZZ)
    set(_pch_default OFF)
else()
    set(_pch_default ON)
endif()
option(SIGMORA_PCH "Use the shared precompiled headers" ${_pch_default})

# clang is handed a header by its path in the build folder, where Ninja runs every compile, in place of absolute
# paths, so the command line is the same in every clone and the compiler cache can serve one clone from another.
# That option is one per folder: a folder's targets share one header, and each header is made in a folder of its
# own (the full one at the top, the headless one in "pch-headless"), whose option names it.
set(_sigmora_pch_by_path FALSE)
if(SIGMORA_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_GENERATOR MATCHES "Ninja")
    set(_sigmora_pch_by_path TRUE)
endif()
set(SIGMORA_PCH_FILE_sigmora_pch CMakeFiles/sigmora_pch.dir/cmake_pch.hxx.pch)
set(SIGMORA_PCH_FILE_sigmora_pch_headless pch-headless/CMakeFiles/sigmora_pch_headless.dir/cmake_pch.hxx.pch)
set(SIGMORA_HEADLESS_MODULES Qt6::Core Qt6::Gui Qt6::Network Qt6::Xml Qt6::Concurrent Qt6::Core5Compat)

# Makes a shared header of the given Qt modules in the calling folder.
macro(_sigmora_make_pch name)
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/sigmora_pch.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/${name}.h>")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    if(_sigmora_pch_by_path)
        set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang ${SIGMORA_PCH_FILE_${name}})
    endif()
endmacro()

if(SIGMORA_PCH)
    _sigmora_make_pch(sigmora_pch ${SIGMORA_HEADLESS_MODULES} Qt6::Widgets)
    add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/headless ${PROJECT_BINARY_DIR}/pch-headless)
endif()

# A macro, so that the option lands in the scope of the caller (which hands it on to its folder).
macro(_sigmora_use_pch target header)
    target_precompile_headers(${target} REUSE_FROM ${header})
    get_directory_property(_sigmora_used SIGMORA_PCH_OF_FOLDER)
    if(_sigmora_used AND NOT _sigmora_used STREQUAL "${header}")
        message(FATAL_ERROR "${target}: the targets of ${CMAKE_CURRENT_SOURCE_DIR} share one precompiled header, "
            "${_sigmora_used}, not ${header}")
    endif()
    set_directory_properties(PROPERTIES SIGMORA_PCH_OF_FOLDER ${header})
    if(_sigmora_pch_by_path)
        set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang ${SIGMORA_PCH_FILE_${header}})
    endif()
endmacro()

# Settings every target of the project shares: a precompiled header (kind LIBRARY, TEST or BENCH; HEADLESS takes
# the one without widgets) and the warnings. A macro too, for the folder's option.
macro(sigmora_target_defaults target kind)
    cmake_parse_arguments(_SIGMORA_DEFAULTS "HEADLESS" "" "" ${ARGN})
    if(SIGMORA_PCH AND (CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR "${kind}" STREQUAL "TEST"))
        if(_SIGMORA_DEFAULTS_HEADLESS)
            _sigmora_use_pch(${target} sigmora_pch_headless)
        else()
            _sigmora_use_pch(${target} sigmora_pch)
        endif()
        # QtTest's per-target folder macros would change what its headers mean for each test; the tests take
        # them back (sigmora_add_tests), so one header serves all.
    endif()
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
endmacro()

# Collects the sources of the calling folder (not its subfolders) into a static library.
# Files ending in _mac are built only on Apple, files ending in _linux only elsewhere, files ending in _win only
# on Windows. A HEADLESS library builds without the widget headers, and the link check (tests/CMakeLists.txt)
# fails when it links a widget or multimedia module, however it reaches one.
function(sigmora_add_library target)
    cmake_parse_arguments(ARG "HEADLESS" "" "" ${ARGN})
    set(_placeholder "")
    file(GLOB _src CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.mm)
    if(APPLE)
        list(FILTER _src EXCLUDE REGEX "_linux\\.(cpp|c|h)$")
    else()
        list(FILTER _src EXCLUDE REGEX "_mac\\.(cpp|c|h|mm)$")
    endif()
    if(NOT WIN32)
        list(FILTER _src EXCLUDE REGEX "_win\\.(cpp|c|h)$")
    endif()
    if(NOT _src)
        # A subsystem folder that has no code yet still gives its dependents a target to link.
        set(_placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        file(WRITE ${_placeholder} "")
        set(_src ${_placeholder})
    endif()
    add_library(${target} STATIC ${_src})
    if(_placeholder)
        # No autogen for the placeholder: its stale moc state would hide the first real sources.
        set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    endif()
    # Ninja's autogen step misses headers that a re-glob added; make it scan again after every configure.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    target_include_directories(${target} PUBLIC ${SIGMORA_SRC_DIR})
    if(ARG_HEADLESS)
        sigmora_target_defaults(${target} LIBRARY HEADLESS)
        set_property(GLOBAL APPEND PROPERTY SIGMORA_HEADLESS_LIBRARIES ${target})
    else()
        sigmora_target_defaults(${target} LIBRARY)
    endif()
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH "${CMAKE_CXX_COMPILE_OPTIONS_USE_PCH}" PARENT_SCOPE)
    set_property(GLOBAL APPEND PROPERTY SIGMORA_LIBRARIES ${target})
endfunction()

# One test executable per tst_*.cpp of the calling folder, linked with the given libraries.
# The tests of an area whose libraries are all headless build without the widget headers too.
function(sigmora_add_tests area)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    get_property(_headless_libraries GLOBAL PROPERTY SIGMORA_HEADLESS_LIBRARIES)
    set(_headless HEADLESS)
    foreach(_lib ${ARG_LIBS})
        if(NOT _lib IN_LIST _headless_libraries)
            set(_headless "")
        endif()
    endforeach()
    # The folders the tests read go into an object of their own (tests/testfolders.h), so the tests' objects
    # name no folder of this clone; the tests of one folder read the same folders and share it.
    set(_folders ${area}_test_folders)
    set(_folders_file ${CMAKE_CURRENT_BINARY_DIR}/${_folders}.cpp)
    file(CONFIGURE OUTPUT ${_folders_file} CONTENT
        "extern const char sigmoraTestSourceDir[] = \"${CMAKE_CURRENT_SOURCE_DIR}\";\n\
extern const char sigmoraTestDataDir[] = \"${SIGMORA_TEST_DATA_DIR}\";\n\
extern const char sigmoraFixturesDir[] = \"${SIGMORA_FIXTURES_DIR}\";\n")
    add_library(${_folders} OBJECT ${_folders_file})
    set_target_properties(${_folders} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_compile_options(${_folders} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(_file ${_tests})
        get_filename_component(_name ${_file} NAME_WE)
        set(_target ${area}_${_name})
        add_executable(${_target} ${_file})
        target_link_libraries(${_target} PRIVATE Qt6::Test ${ARG_LIBS} sigmora_tempfolder_check ${_folders})
        target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        sigmora_target_defaults(${_target} TEST ${_headless})
        set_property(GLOBAL APPEND PROPERTY SIGMORA_TESTS ${_target})
        # QtTest's folder macros are taken back: nothing here uses them.
        target_compile_definitions(${_target} PRIVATE SIGMORA_PYTHON="${SIGMORA_PYTHON}")
        target_compile_options(${_target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
        add_test(NAME ${_target} COMMAND ${_target})
        # Each test program gets a home of its own in the build folder: test runs of other clones, and the
        # user's real settings and data, are never touched.
        set(_home ${CMAKE_CURRENT_BINARY_DIR}/home/${_target})
        file(MAKE_DIRECTORY ${_home}/.config ${_home}/.local/share ${_home}/.cache)
        set(_environment "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;HOME=${_home};XDG_CONFIG_HOME=${_home}/.config;XDG_DATA_HOME=${_home}/.local/share;XDG_CACHE_HOME=${_home}/.cache")
        if(SIGMORA_TSAN)
            # a test that starts a Python reader forks from its threads; the child only runs Python
            list(APPEND _environment "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp die_after_fork=0")
        endif()
        set_tests_properties(${_target} PROPERTIES LABELS ${area} ENVIRONMENT "${_environment}" TIMEOUT 300)
    endforeach()
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH "${CMAKE_CXX_COMPILE_OPTIONS_USE_PCH}" PARENT_SCOPE)
endfunction()

# A test's moc file holds nothing when no header of its own is among its sources (its .cpp includes its own
# moc), and compiling that empty file with the shared header cost as much as loading the header, for every test.
# Called once every test and its extra sources are known.
function(sigmora_skip_pch_for_empty_mocs)
    get_property(_tests GLOBAL PROPERTY SIGMORA_TESTS)
    foreach(_target IN LISTS _tests)
        get_target_property(_sources ${_target} SOURCES)
        get_target_property(_source_dir ${_target} SOURCE_DIR)
        get_target_property(_binary_dir ${_target} BINARY_DIR)
        set(_headers FALSE)
        foreach(_source IN LISTS _sources)
            if(NOT IS_ABSOLUTE ${_source})
                set(_source ${_source_dir}/${_source})
            endif()
            get_filename_component(_stem ${_source} NAME_WE)
            get_filename_component(_dir ${_source} DIRECTORY)
            # moc also reads a header beside a source that shares its name
            if(_source MATCHES "\\.(h|hh|hpp|hxx)$" OR EXISTS ${_dir}/${_stem}.h OR EXISTS ${_dir}/${_stem}_p.h)
                set(_headers TRUE)
            endif()
        endforeach()
        if(NOT _headers)
            set_source_files_properties(${_binary_dir}/${_target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${_target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()

# One benchmark per bench_*.cpp of the calling folder; each links every library of the project.
function(sigmora_add_benchmarks)
    find_package(benchmark REQUIRED)
    get_property(_libs GLOBAL PROPERTY SIGMORA_LIBRARIES)
    file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
    foreach(_file ${_benches})
        get_filename_component(_name ${_file} NAME_WE)
        add_executable(${_name} ${_file})
        target_link_libraries(${_name} PRIVATE benchmark::benchmark ${_libs})
        sigmora_target_defaults(${_name} BENCH)
        # printed beside the figures (bench/benchcontext.h)
        target_compile_definitions(${_name} PRIVATE
            SIGMORA_BUILD_TYPE="${CMAKE_BUILD_TYPE}, ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
        set_property(GLOBAL APPEND PROPERTY SIGMORA_BENCHMARKS ${_name})
    endforeach()
endfunction()

# A test that fails when a headless library links a widget or multimedia module, directly or through another
# target. The direct links of every library and of every target they reach are written out here; the test walks
# them (cmake/checkheadless.cmake) and names the chain that reaches a forbidden module.
function(sigmora_add_link_check name)
    get_property(_libraries GLOBAL PROPERTY SIGMORA_LIBRARIES)
    get_property(_headless GLOBAL PROPERTY SIGMORA_HEADLESS_LIBRARIES)
    set(_text "set(HEADLESS ${_headless})\nset(FORBIDDEN Qt6::Widgets Qt6::Multimedia Qt6::MultimediaWidgets)\n")
    set(_queue ${_libraries})
    set(_seen "")
    while(_queue)
        list(POP_FRONT _queue _target)
        if(_target IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen ${_target})
        set(_links "")
        if(TARGET ${_target})
            get_target_property(_imported ${_target} IMPORTED)
            if(_imported)
                get_target_property(_raw ${_target} INTERFACE_LINK_LIBRARIES)
            else()
                get_target_property(_raw ${_target} LINK_LIBRARIES)
            endif()
            foreach(_link IN LISTS _raw)
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
                string(REGEX REPLACE "^Qt::" "Qt6::" _link "${_link}")
                # Other generator expressions name no module of ours.
                if(_link AND NOT _link MATCHES "^\\$<" AND NOT _link STREQUAL _target)
                    list(APPEND _links ${_link})
                    list(APPEND _queue ${_link})
                endif()
            endforeach()
        endif()
        string(MAKE_C_IDENTIFIER "${_target}" _key)
        string(APPEND _text "set(LINKS_${_key} ${_links})\n")
    endwhile()
    set(_graph ${CMAKE_CURRENT_BINARY_DIR}/${name}_graph.cmake)
    file(WRITE ${_graph} "${_text}")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DGRAPH=${_graph} -P ${PROJECT_SOURCE_DIR}/cmake/checkheadless.cmake)
    set_tests_properties(${name} PROPERTIES LABELS build)
endfunction()

# A test that fails when a symbol is defined in two objects of our static libraries (cmake/checksymbols.cmake):
# the static link would quietly keep one of them.
function(sigmora_add_symbol_check name)
    if(NOT CMAKE_NM OR MSVC)
        return()
    endif()
    get_property(_libraries GLOBAL PROPERTY SIGMORA_LIBRARIES)
    set(_files "")
    foreach(_library IN LISTS _libraries)
        list(APPEND _files "$<TARGET_FILE:${_library}>")
    endforeach()
    list(JOIN _files " " _files)
    set(_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_libraries.cmake)
    file(GENERATE OUTPUT ${_list} CONTENT "set(LIBRARIES ${_files})\n")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIST=${_list}
        -P ${PROJECT_SOURCE_DIR}/cmake/checksymbols.cmake)
    set_tests_properties(${name} PROPERTIES LABELS build)
endfunction()

# A test that fails when a test skips past tests/skips.h, whose macros fail in CI on what CI must have.
function(sigmora_add_skip_check name)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DTESTS=${PROJECT_SOURCE_DIR}/tests
        -P ${PROJECT_SOURCE_DIR}/cmake/checkskips.cmake)
    set_tests_properties(${name} PROPERTIES LABELS build)
endfunction()
