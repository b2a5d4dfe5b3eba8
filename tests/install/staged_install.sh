#!/usr/bin/env bash
# Installs the build tree into a staging folder (prefix /usr, DESTDIR), checks what a host
# author gets there, then builds both example hosts against the stage alone (pkg-config with a
# sysroot; find_package pointed into the stage) and runs them offscreen.
#
#   staged_install.sh <build-dir> <source-dir> <libdir> <version>
set -euo pipefail

build=$1 source=$2 libdir=$3 version=$4
major=${version%%.*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
usr=$stage/usr
lib=$usr/$libdir
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log"

# The library under its file name, its SONAME and the development link.
real=$lib/libQarnoLog.so.$version
[ -f "$real" ] && [ ! -L "$real" ] || fail "$real is not a regular file"
[ "$(readlink "$lib/libQarnoLog.so.$major" || true)" = "libQarnoLog.so.$version" ] ||
  fail "libQarnoLog.so.$major does not link to libQarnoLog.so.$version"
[ "$(readlink "$lib/libQarnoLog.so" || true)" = "libQarnoLog.so.$major" ] ||
  fail "libQarnoLog.so does not link to libQarnoLog.so.$major"
soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libQarnoLog.so.$major" ] || fail "SONAME is '$soname'"
[ "$(stat -c %a "$real")" = 644 ] || fail "the library's mode is $(stat -c %a "$real"), not 644"

cmp -s "$source/include/qarnolog/qarnolog.h" "$usr/include/qarnolog/qarnolog.h" ||
  fail "the installed header differs from include/qarnolog/qarnolog.h"
for f in "$lib/pkgconfig/qarnolog.pc" "$lib/cmake/QarnoLog/QarnoLogConfig.cmake" \
  "$lib/cmake/QarnoLog/QarnoLogConfigVersion.cmake" "$lib/cmake/QarnoLog/QarnoLogTargets.cmake" \
  "$usr/share/doc/qarnolog/README.md" "$usr/share/doc/qarnolog/copyright"; do
  [ -s "$f" ] || fail "${f#"$stage"} is missing"
done
grep -qx "prefix=/usr" "$lib/pkgconfig/qarnolog.pc" || fail "qarnolog.pc does not name prefix /usr"

# The version file: 0.x releases serve requests for their own minor version only.
for case in "$version:1" "0.0:0" "0.$((${version#*.} + 1)):0" "$((major + 1)).0:0"; do
  wanted=${case%%:*} expected=${case##*:}
  probe=$work/version_probe.cmake
  cat >"$probe" <<EOF
set(PACKAGE_FIND_VERSION "$wanted")
string(REPLACE "." ";" parts "$wanted")
list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
set(CMAKE_SIZEOF_VOID_P 8)
include("$lib/cmake/QarnoLog/QarnoLogConfigVersion.cmake")
if(PACKAGE_VERSION_COMPATIBLE)
  message("1")
else()
  message("0")
endif()
EOF
  got=$(cmake -P "$probe" 2>&1)
  [ "$got" = "$expected" ] || fail "find_package(QarnoLog $wanted) compatible=$got, wanted $expected"
done

# Each tool answers --help (on standard output, status 0) and --version, and has its manual.
for tool in qarnolog-dissect qarnolog-demo qarnolog-view; do
  exe=$usr/bin/$tool
  [ -x "$exe" ] || { fail "$tool is not installed"; continue; }
  out=$(QT_QPA_PLATFORM=offscreen "$exe" --version) || fail "$tool --version failed"
  [ "$out" = "$tool $version" ] || fail "$tool --version printed '$out'"
  out=$(QT_QPA_PLATFORM=offscreen "$exe" --help) || fail "$tool --help failed"
  [[ "$out" == usage:* ]] || fail "$tool --help printed no usage"
  page=$usr/share/man/man1/$tool.1.gz
  if [ ! -s "$page" ]; then
    fail "${page#"$stage"} is missing"
  elif command -v man >/dev/null; then
    # Rendered without a warning from groff, and naming the tool in its NAME section.
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$tool.1: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep "^ *$tool - " >/dev/null || fail "$tool.1 has no NAME line"
    zcat "$page" | grep -- 'version' >/dev/null || fail "$tool.1 does not document --version"
  fi
done

# The viewer's desktop entry starts an installed program and names an installed icon.
desktop=$usr/share/applications/qarnolog-view.desktop
if [ -s "$desktop" ]; then
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "qarnolog-view.desktop does not validate"
  fi
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$usr/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', not installed"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  for size in 16 32 48; do
    png=$usr/share/icons/hicolor/${size}x$size/apps/$icon.png
    file -b "$png" 2>/dev/null | grep -q "PNG image data, $size x $size" ||
      fail "${png#"$stage"} is not a $size by $size PNG"
  done
else
  fail "qarnolog-view.desktop is missing"
fi

# The C host, through pkg-config: the flags come from the staged qarnolog.pc alone.
cp -r "$source/examples/c-glib-host" "$work/c"
flags=$(PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_LIBDIR=$lib/pkgconfig \
  PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 \
  pkg-config --cflags --libs qarnolog)
[[ "$flags" == *"-I$usr/include"* && "$flags" == *"-L$lib"* ]] ||
  fail "pkg-config gave '$flags', not the staged folders"
library=$(PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_LIBDIR=$lib/pkgconfig \
  pkg-config --variable=library qarnolog)
[ "$library" = "$lib/libQarnoLog.so.$major" ] || fail "pkg-config library=$library"
make -s -C "$work/c" CC="${CC:-cc}" QARNOLOG_FLAGS="$flags" \
  CFLAGS="-std=c11 -O1 -Wall -Wextra -Wpedantic -Werror" >"$work/c-build.log" 2>&1 ||
  { cat "$work/c-build.log" >&2; fail "examples/c-glib-host does not build"; }

# The C++ host, through find_package: QarnoLog_DIR names the staged package, so a QarnoLog
# installed on the machine cannot stand in for it.
cp -r "$source/examples/cpp-qt-host" "$work/cpp"
if cmake -S "$work/cpp" -B "$work/cpp-build" -DCMAKE_BUILD_TYPE=Release \
  -DQarnoLog_DIR="$lib/cmake/QarnoLog" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" \
  >"$work/cpp-configure.log" 2>&1; then
  grep -q "QarnoLog $version: $lib/libQarnoLog.so.$major\$" "$work/cpp-configure.log" ||
    fail "QarnoLog_LIBRARY is not the staged library: $(grep 'QarnoLog ' "$work/cpp-configure.log")"
  cmake --build "$work/cpp-build" -j 2 >"$work/cpp-build.log" 2>&1 ||
    { cat "$work/cpp-build.log" >&2; fail "examples/cpp-qt-host does not build"; }
else
  cat "$work/cpp-configure.log" >&2
  fail "examples/cpp-qt-host does not configure"
fi

# Both run offscreen for a second against the staged library: each logs its four packets and
# closes its window, which writes the layout file beside the library it loaded.
run() {
  local name=$1 exe=$2
  [ -x "$exe" ] || return 0
  rm -f "$lib/QarnoLog.ini"
  local out
  if ! out=$(LD_LIBRARY_PATH=$lib QT_QPA_PLATFORM=offscreen timeout 60 "$exe" 1 2>&1); then
    fail "$name failed: $out"
    return
  fi
  [[ "$out" == *"4 packets logged"* ]] || fail "$name: $out"
  [ -s "$lib/QarnoLog.ini" ] || fail "$name did not close its window through the staged library"
  # ldd's whole output first: grep -q stops reading at the match, and under pipefail the
  # pipeline would fail whenever ldd had more to write.
  local resolved
  resolved=$(LD_LIBRARY_PATH=$lib ldd "$exe")
  [[ "$resolved" == *"libQarnoLog.so.$major => $lib/"* ]] ||
    fail "$name does not resolve libQarnoLog.so.$major in the stage"
}
run c-glib-host "$work/c/c-glib-host"
run cpp-qt-host "$work/cpp-build/cpp-qt-host"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "staged install in $stage: files, tools, manuals and both examples are fine"
