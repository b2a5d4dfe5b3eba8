# What the two MinGW-w64 toolchain files share: Debian's cross compilers with POSIX threads for
# QARNOLOG_MINGW_PROCESSOR (i686 or x86_64), a Qt for MinGW unpacked at QT_MINGW_PREFIX, and Qt's
# host tools (moc, rcc, uic) from the native Qt (configure with -DQT_HOST_PATH=/usr).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QARNOLOG_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${QARNOLOG_MINGW_PROCESSOR}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${QARNOLOG_MINGW_PROCESSOR}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${QARNOLOG_MINGW_PROCESSOR}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QARNOLOG_MINGW_PROCESSOR}-w64-mingw32 ${QT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Passed on to try_compile projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QT_MINGW_PREFIX)
# The native rcc compresses with zstd, which this Qt for MinGW was built without.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
# Release at -O2, as the Linux build: GCC 12 at -O3 reports overlaps that cannot happen when it
# inlines std::string concatenation (-Wrestrict, GCC bug 105329), and -Werror stops the build.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of Release builds")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of Release builds")
