# Tests and benchmarks keep one folder per area of the sources, each with its
# own CMakeLists.txt; this adds every such folder below the current one.
function(wk_add_area_subdirectories)
    file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(dir IN LISTS dirs)
        if(EXISTS ${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()
