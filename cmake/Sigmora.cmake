# Build helpers shared by every library, test and benchmark.

set(SIGMORA_SRC_DIR ${PROJECT_SOURCE_DIR}/src)
get_filename_component(SIGMORA_FIXTURES_DIR ${PROJECT_SOURCE_DIR}/../shared/fixtures ABSOLUTE)
set(SIGMORA_TEST_DATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)
find_program(SIGMORA_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT SIGMORA_PYTHON)
    find_program(SIGMORA_PYTHON python3)
endif()

# One precompiled header of the common Qt headers, built once and reused by every target: parsing Qt again for
# each file was most of the build. All targets see the same Qt module macros (every one links sigmora_core, which
# brings Widgets and Network), so one header serves libraries, tests and benchmarks alike. clang loads it lazily,
# so it pays off for every file; gcc reads all of it for each file, which only the tests (each including the whole
# of QtTest and QtCore) win back. The sanitizer build of the fuzz targets compiles without it (clang refuses a
# header built with other sanitizer options).
if(SIGMORA_FUZZ)
    set(_pch_default OFF)
else()
    set(_pch_default ON)
endif()
option(SIGMORA_PCH "Use the shared precompiled header" ${_pch_default})
if(SIGMORA_PCH)
    add_library(sigmora_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/sigmora_pch.cpp)
    # Only the modules every target links: a macro defined for the header must be defined wherever it is used.
    target_link_libraries(sigmora_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Xml
        Qt6::Concurrent Qt6::Core5Compat)
    target_include_directories(sigmora_pch PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(sigmora_pch PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/sigmora_pch.h>")
    set_target_properties(sigmora_pch PROPERTIES AUTOMOC OFF)
    # clang is handed the header by its path in the build folder, where Ninja runs every compile, in place of
    # absolute paths, so the command line is the same in every clone and the compiler cache can serve one clone
    # from another. There is one such header in the project, so the path can be written out.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_GENERATOR MATCHES "Ninja")
        set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang CMakeFiles/sigmora_pch.dir/cmake_pch.hxx.pch)
    endif()
endif()

# Settings every target of the project shares: the precompiled header (kind LIBRARY, TEST or BENCH) and the
# warnings.
function(sigmora_target_defaults target kind)
    if(SIGMORA_PCH AND (CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR kind STREQUAL "TEST"))
        target_precompile_headers(${target} REUSE_FROM sigmora_pch)
        # QtTest's per-target folder macros would change what its headers mean for each test; the tests take
        # them back (sigmora_add_tests), so one header serves all.
    endif()
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
endfunction()

# Collects the sources of the calling folder (not its subfolders) into a static library.
# Files ending in _mac are built only on Apple, files ending in _linux only elsewhere.
function(sigmora_add_library target)
    set(_placeholder "")
    file(GLOB _src CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.mm)
    if(APPLE)
        list(FILTER _src EXCLUDE REGEX "_linux\\.(cpp|c|h)$")
    else()
        list(FILTER _src EXCLUDE REGEX "_mac\\.(cpp|c|h|mm)$")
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
    sigmora_target_defaults(${target} LIBRARY)
    set_property(GLOBAL APPEND PROPERTY SIGMORA_LIBRARIES ${target})
endfunction()

# One test executable per tst_*.cpp of the calling folder, linked with the given libraries.
function(sigmora_add_tests area)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(_file ${_tests})
        get_filename_component(_name ${_file} NAME_WE)
        set(_target ${area}_${_name})
        add_executable(${_target} ${_file})
        target_link_libraries(${_target} PRIVATE Qt6::Test ${ARG_LIBS})
        target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        sigmora_target_defaults(${_target} TEST)
        # The folders the test reads go into a file of their own (tests/testfolders.h), so the test's objects
        # name no folder of this clone. QtTest's folder macros are taken back: nothing here uses them.
        set(_folders ${CMAKE_CURRENT_BINARY_DIR}/${_target}_folders.cpp)
        file(CONFIGURE OUTPUT ${_folders} CONTENT
            "extern const char sigmoraTestSourceDir[] = \"${CMAKE_CURRENT_SOURCE_DIR}\";\n\
extern const char sigmoraTestDataDir[] = \"${SIGMORA_TEST_DATA_DIR}\";\n\
extern const char sigmoraFixturesDir[] = \"${SIGMORA_FIXTURES_DIR}\";\n")
        set_source_files_properties(${_folders} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_AUTOMOC ON)
        target_sources(${_target} PRIVATE ${_folders})
        target_compile_definitions(${_target} PRIVATE SIGMORA_PYTHON="${SIGMORA_PYTHON}")
        target_compile_options(${_target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
        add_test(NAME ${_target} COMMAND ${_target})
        # Each test program gets a home of its own in the build folder: test runs of other clones, and the
        # user's real settings and data, are never touched.
        set(_home ${CMAKE_CURRENT_BINARY_DIR}/home/${_target})
        file(MAKE_DIRECTORY ${_home}/.config ${_home}/.local/share ${_home}/.cache)
        set_tests_properties(${_target} PROPERTIES LABELS ${area}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;HOME=${_home};XDG_CONFIG_HOME=${_home}/.config;XDG_DATA_HOME=${_home}/.local/share;XDG_CACHE_HOME=${_home}/.cache"
            TIMEOUT 300)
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
        set_property(GLOBAL APPEND PROPERTY SIGMORA_BENCHMARKS ${_name})
    endforeach()
endfunction()
