# Third-party code, built for the target from Debian's sources that
# scripts/setup prepares under WK_DEPS_DIR. Nothing of it lives in the repository.

set(_bz2 "${WK_DEPS_DIR}/bzip2")
set(_iostreams "${WK_DEPS_DIR}/boost-iostreams")
set(_staged "${WK_DEPS_DIR}/include")
foreach(_needed "${_bz2}/bzlib.h" "${_iostreams}/bzip2.cpp" "${_staged}/boost" "${_staged}/fmt")
    if(NOT EXISTS "${_needed}")
        message(FATAL_ERROR "${_needed} is missing: run scripts/setup first")
    endif()
endforeach()

# Only the boost and fmt header trees, never the host's whole /usr/include.
add_library(staged_headers INTERFACE)
target_include_directories(staged_headers SYSTEM INTERFACE "${_staged}")

add_library(fmt_header_only INTERFACE)
target_link_libraries(fmt_header_only INTERFACE staged_headers)
target_compile_definitions(fmt_header_only INTERFACE FMT_HEADER_ONLY)

add_library(bz2 STATIC
    ${_bz2}/blocksort.c ${_bz2}/huffman.c ${_bz2}/crctable.c ${_bz2}/randtable.c
    ${_bz2}/compress.c ${_bz2}/decompress.c ${_bz2}/bzlib.c)
target_include_directories(bz2 SYSTEM PUBLIC "${_bz2}")
target_compile_options(bz2 PRIVATE -w)

add_library(boost_iostreams_bzip2 STATIC ${_iostreams}/bzip2.cpp)
target_link_libraries(boost_iostreams_bzip2 PUBLIC bz2 staged_headers)
target_compile_definitions(boost_iostreams_bzip2 PUBLIC BOOST_IOSTREAMS_NO_LIB BOOST_ALL_NO_LIB)
target_compile_options(boost_iostreams_bzip2 PRIVATE -w)
