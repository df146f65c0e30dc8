# Cross toolchain of the 64-bit test target (PE32+, x86_64), for machines that
# run no 32-bit x86 code: the same sources, tested under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WK_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
