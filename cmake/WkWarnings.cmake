# Common compile settings of the project's own targets.
add_library(wk_settings INTERFACE)
target_compile_options(wk_settings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(wk_settings INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601 WINVER=0x0601 NTDDI_VERSION=0x06010000)
target_include_directories(wk_settings INTERFACE ${CMAKE_SOURCE_DIR})

# Every warning of the C and C++ compiler in the project's own code is an
# error (CI builds this way). Third-party code (bzip2, Boost's filter,
# GoogleTest) does not link wk_settings and is not affected, and neither are
# the resource compiler's messages.
option(WK_WARNINGS_AS_ERRORS "Turn compiler warnings in the project's own C and C++ code into errors" OFF)
if(WK_WARNINGS_AS_ERRORS)
    target_compile_options(wk_settings INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
endif()
