# Test programs: Windows executables of the build's target, run by ctest under Wine.
# Every test executable and helper program lands in one folder, so that a test
# finds the second programs it starts beside its own file.

set(WK_TEST_BIN_DIR "${WK_BIN_DIR}")

set(GTEST_HAS_ABSL OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# wk_add_program(NAME SOURCES ... [RESOURCES ...] [LIBS ...] [GUI])
# A program that tests start as a second process, or that carries its own
# resources for a test to look at. Every test program links the test kit.
function(wk_add_program name)
    cmake_parse_arguments(arg "GUI" "" "SOURCES;RESOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES} ${arg_RESOURCES})
    if(arg_GUI)
        set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${WK_TEST_BIN_DIR}")
    target_link_libraries(${name} PRIVATE wk_settings wk_testkit ${arg_LIBS})
endfunction()

# wk_add_dll(NAME SOURCES ...)
# A DLL that tests load, NAME.dll, with its runtime linked in like the
# programs'. It lands in the folder WK_TEST_DLL_FOLDER below the programs',
# so that no program finds it beside itself unless a test puts it there.
set(WK_TEST_DLL_FOLDER dlls)
set(WK_TEST_DLL_DIR "${WK_TEST_BIN_DIR}/${WK_TEST_DLL_FOLDER}")
function(wk_add_dll name)
    cmake_parse_arguments(arg "" "" "SOURCES" ${ARGN})
    add_library(${name} SHARED ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY "${WK_TEST_DLL_DIR}")
    target_link_libraries(${name} PRIVATE wk_settings)
    target_link_options(${name} PRIVATE -static -static-libgcc)
endfunction()

# wk_add_test(NAME SOURCES ... [RESOURCES ...] [LIBS ...] [DEPENDS programs...]
#             [ENVIRONMENT VAR=value ...] [NO_GTEST_MAIN])
# A GoogleTest program registered with ctest and run under Wine.
function(wk_add_test name)
    cmake_parse_arguments(arg "NO_GTEST_MAIN" "" "SOURCES;RESOURCES;LIBS;DEPENDS;ENVIRONMENT" ${ARGN})
    set(main GTest::gtest_main)
    if(arg_NO_GTEST_MAIN)
        set(main GTest::gtest)
    endif()
    wk_add_program(${name} SOURCES ${arg_SOURCES} RESOURCES ${arg_RESOURCES}
                   LIBS ${arg_LIBS} ${main})
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${WK_TEST_BIN_DIR}")
    if(arg_ENVIRONMENT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
endfunction()
