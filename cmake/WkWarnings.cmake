# Common compile settings of the project's own targets.
add_library(wk_settings INTERFACE)
target_compile_options(wk_settings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(wk_settings INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601 WINVER=0x0601 NTDDI_VERSION=0x06010000)
target_include_directories(wk_settings INTERFACE ${CMAKE_SOURCE_DIR})
