# Shared by the toolchain files: Debian's MinGW-w64 (posix threads) for the
# triple that the including file sets, with the runtime linked statically so
# that every program runs without DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${WK_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WK_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${WK_TRIPLE}-windres)
set(CMAKE_AR ${WK_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${WK_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${WK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
