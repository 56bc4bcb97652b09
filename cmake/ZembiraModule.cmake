# The include folder of an area: links to src/core, to the feature folders of `areas` (the area and
# those below it), for the application root to src/app, and for the host to src/host; both of
# these also see the library's entry point. Sets `out` to its path.
function(zembira_wall area areas out)
    set(wall ${CMAKE_BINARY_DIR}/walls/${area})
    file(REMOVE_RECURSE ${wall})
    file(MAKE_DIRECTORY ${wall}/features)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/core ${wall}/core SYMBOLIC)
    foreach(a IN LISTS areas)
        if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/features/${a})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/features/${a} ${wall}/features/${a} SYMBOLIC)
        endif()
    endforeach()
    if(area STREQUAL "app" OR area STREQUAL "host")
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${area} ${wall}/${area} SYMBOLIC)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/appentry.h ${wall}/appentry.h SYMBOLIC)
    endif()
    set(${out} ${wall} PARENT_SCOPE)
endfunction()

# One static module of the application library from some folders of src/, compiled against its
# area's wall. Sources are globbed so that a new file in a module's folder needs no CMake edit;
# CONFIGURE_DEPENDS makes Ninja notice it.
function(zembira_module name)
    cmake_parse_arguments(ARG "" "WALL" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PRIVATE ${ARG_WALL})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# A GoogleTest binary registered with CTest. The shared test main sets the offscreen platform.
# The normal build runs each test in a process of its own. The sanitized build runs each binary
# whole: starting an instrumented process is what its suite mostly spent, and a test that leaves
# something running into the next one is then caught too. Its test code is not instrumented
# (App, which it drives, is). A binary whose tests are about the process itself starts each of them
# in a process of its own when run whole (tests/support/eachtestalone.h).
function(zembira_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zembira_test_support ${ARG_LIBS})
    # Test code is compiled for a quick build, not for speed: the code under test is App's.
    target_compile_options(${name} PRIVATE -O0)
    if(ZEMBIRA_SANITIZE)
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
