# Cross build for 32-bit Windows with Debian's MinGW-w64 (POSIX threads) and a Qt for
# MinGW unpacked at QT_MINGW_PREFIX; Qt's host tools come from the native Qt
# (configure with -DQT_HOST_PATH=/usr).
set(QARNOLOG_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
