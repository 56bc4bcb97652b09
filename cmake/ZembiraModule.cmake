# One static module per folder of the application library. Sources are globbed so that a new file
# in a module's folder needs no CMake edit; CONFIGURE_DEPENDS makes Ninja notice it.
function(zembira_module name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC zembira_common ${ARG_LIBS})
endfunction()

# A GoogleTest binary registered with CTest. The shared test main sets the offscreen platform.
# The normal build runs each test in a process of its own. The sanitized build runs each binary
# whole: starting an instrumented process is what its suite mostly spent, and a test that leaves
# something running into the next one is then caught too. Its test code is not instrumented
# (App, which it drives, is).
function(zembira_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zembira_test_support ${ARG_LIBS})
    # Test code is compiled for a quick build, not for speed: the code under test is App's.
    target_compile_options(${name} PRIVATE -O1)
    if(ZEMBIRA_SANITIZE)
        target_compile_options(${name} PRIVATE -fno-sanitize=all)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
endfunction()

function(zembira_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zembira_app benchmark::benchmark ${ARG_LIBS})
endfunction()
