# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads
# flavour, for std::thread), run under Wine for the tests:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TYPEKILN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TYPEKILN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TYPEKILN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TYPEKILN_MINGW_PREFIX}-windres)

# Libraries and headers of the target only (zlib from libz-mingw-w64-dev);
# the build machine's own /usr/include never joins in.
set(CMAKE_FIND_ROOT_PATH /usr/${TYPEKILN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so that the .exe files run with no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Tests run under Wine, in a prefix of the build's own so that a run never
# touches the user's; no display is needed for the core and the command line.
find_program(TYPEKILN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TYPEKILN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${TYPEKILN_WINE})
endif()
