# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64), POSIX threads
# flavour. Programs are linked statically so that they run under wine without the compiler's DLLs,
# and CTest runs them through wine (TARVELLE_WINE: the wine command; Debian's wine64 loader lives in
# /usr/lib/wine, the `wine` package puts `wine` on PATH).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${triple}-gcc-posix ${triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${triple}-g++-posix ${triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

if(NOT DEFINED TARVELLE_WINE)
  find_program(TARVELLE_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
endif()
if(TARVELLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELLE_WINE})
endif()
