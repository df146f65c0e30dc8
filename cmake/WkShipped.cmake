# The programs that the product installs are 32-bit Windows executables
# (PE32, i686) whatever target the tests run on. Each registers itself with
# wk_shipped_program; wk_check_shipped_programs then checks their format: in
# an i686 build the programs it built, in an x86_64 build the programs of an
# i686 build of the same sources that it makes in its folder i686/.

function(wk_shipped_program target)
    set_property(GLOBAL APPEND PROPERTY WK_SHIPPED_PROGRAMS ${target})
endfunction()

function(wk_check_pe32_format name file)
    add_test(NAME ${name} COMMAND i686-w64-mingw32-objdump -f ${file})
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "file format pei-i386")
endfunction()

function(wk_check_shipped_programs)
    get_property(programs GLOBAL PROPERTY WK_SHIPPED_PROGRAMS)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
        foreach(program IN LISTS programs)
            wk_check_pe32_format(${program}_pe32_i386_format $<TARGET_FILE:${program}>)
        endforeach()
        return()
    endif()
    include(ExternalProject)
    set(i686_dir ${CMAKE_BINARY_DIR}/i686)
    ExternalProject_Add(shipped_i686
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${i686_dir}
        CMAKE_GENERATOR ${CMAKE_GENERATOR}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
                   -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DWK_WINE_TESTS=OFF
                   -DWK_DEPS_DIR=${WK_DEPS_DIR} -DWK_WARNINGS_AS_ERRORS=${WK_WARNINGS_AS_ERRORS}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        USES_TERMINAL_BUILD ON)
    foreach(program IN LISTS programs)
        wk_check_pe32_format(${program}_pe32_i386_format ${i686_dir}/bin/$<TARGET_FILE_NAME:${program}>)
    endforeach()
endfunction()

# wk_bzip2_program(target output): the program's file compressed at build
# time by the host's bzip2 into one stream (block size 900 k) at `output`,
# which ends in ".bz2"; compressed again whenever the program changes. A
# target in the calling folder must depend on `output` (for a resource script
# that embeds it: its OBJECT_DEPENDS).
function(wk_bzip2_program target output)
    string(REGEX REPLACE "\\.bz2$" "" copy ${output})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${copy}
        COMMAND bzip2 -f -9 ${copy}
        DEPENDS ${target}
        COMMENT "Compressing ${target}"
        VERBATIM)
endfunction()
