#!/usr/bin/env bash
# Builds QarnoLog.dll, qarnolog-dissect.exe and qarnolog-demo.exe for Windows with MinGW-w64 and
# leaves a deployable folder per target: build-win32/dist (32-bit) and build-win64/dist (64-bit).
# Only the library, its engine and the two tools are built.
#
#   scripts/build-windows.sh [win32] [win64]      (both when none is named)
#
# Without a Qt for MinGW it says so in one line and exits 0, or 1 under CI=true.
set -euo pipefail
. "$(dirname "$0")/windows-common.sh"

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(win32 win64)
jobs=${JOBS:-2}

# The Qt DLLs, plugins, runtime DLLs and files for host authors beside the library.
deploy() {
  local target=$1 qt=$2 build=$3 dist=$4 triple def
  triple=$(triple_of "$target")
  rm -rf "$dist" && mkdir -p "$dist"/{platforms,styles,imageformats,licences}
  cp "$build/src/host/QarnoLog.dll" "$build/tools/qarnolog-dissect/qarnolog-dissect.exe" \
     "$build/tools/qarnolog-demo/qarnolog-demo.exe" "$dist/"
  cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$dist/"
  cp "$qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
  cp "$qt"/plugins/styles/*.dll "$dist/styles/"
  cp "$qt/plugins/imageformats/qico.dll" "$dist/imageformats/"
  local gcc_dll=libgcc_s_seh-1.dll
  [ "$target" = win32 ] && gcc_dll=libgcc_s_dw2-1.dll
  for dll in libstdc++-6.dll $gcc_dll; do
    cp "$("$triple-g++-posix" -print-file-name=$dll)" "$dist/"
  done
  cp "/usr/$triple/lib/libwinpthread-1.dll" "$dist/"
  "$triple-strip" --strip-unneeded "$dist"/*.dll "$dist"/*.exe

  # For host authors: the header, the .def, and import libraries made from it. On 32 bits the
  # callers' names are decorated (ProtoData@8) and the DLL's are not: dlltool --kill-at maps them.
  mkdir -p "$dist/include/qarnolog"
  cp "$root/include/qarnolog/qarnolog.h" "$dist/include/qarnolog/"
  def=QarnoLog.def
  [ "$target" = win64 ] && def=QarnoLog64.def
  cp "$root/src/host/$def" "$dist/"
  sed -E 's/^ +[A-Za-z]+ = ([A-Za-z]+@[0-9]+) (@[0-9]+)$/  \1 \2/' "$root/src/host/$def" \
    >"$build/QarnoLog-import.def"
  for lib in libQarnoLog.dll.a QarnoLog.lib; do
    "$triple-dlltool" --kill-at -d "$build/QarnoLog-import.def" -D QarnoLog.dll -l "$dist/$lib"
  done

  # Licences of what ships: Qt (LGPL 3, with the GPL 3 it builds on) and the notices of the
  # code bundled in it; the GCC runtime (GPL 3 with its runtime exception); winpthreads.
  cp /usr/share/common-licenses/LGPL-3 "$dist/licences/Qt-LGPL-3.txt"
  cp /usr/share/common-licenses/GPL-3 "$dist/licences/GPL-3.txt"
  cp /usr/share/doc/libqt6core6/copyright "$dist/licences/Qt-and-bundled-code-notices.txt"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$dist/licences/GCC-runtime-notices.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$dist/licences/MinGW-w64-notices.txt"
}

skipped=()
for target in "${targets[@]}"; do
  if ! qt=$(qt_prefix "$target" 2>/dev/null); then
    if strict; then qt_prefix "$target" >/dev/null; echo "build-windows.sh: $target failed (CI=true)" >&2; exit 1; fi
    skipped+=("$target")
    continue
  fi
  build=$root/build-$target/cmake
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$(arch_of "$target").cmake" \
      -DQT_MINGW_PREFIX="$qt" -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQARNOLOG_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target QarnoLog qarnolog-dissect qarnolog-demo
  deploy "$target" "$qt" "$build" "$root/build-$target/dist"
  echo "build-windows.sh: $target: $root/build-$target/dist"
done
[ ${#skipped[@]} -eq 0 ] || echo "Windows build skipped (${skipped[*]}): no Qt for MinGW in $toolchains nor in QARNOLOG_QT_MINGW_I686 / QARNOLOG_QT_MINGW_X86_64"
