#!/usr/bin/env bash
# Tests the deployable folders that build-windows.sh leaves, under wine on Xvfb, for both
# targets (the 32-bit one only where the kernel runs 32-bit code; its DLL is still inspected):
#   - export table (five names at ordinals 1 to 5, undecorated), imports, version resource, and
#     the header's record layouts under the target's compiler;
#   - the C host through LoadLibraryW and GetProcAddress: by name and by ordinal beside the host,
#     by full path from another folder, FreeLibrary with a window open and loading again, the
#     layout file beside the DLL; a host linked with the import library;
#   - the ANSI code page and the clock of the engine's platform layer;
#   - a host with its own GetMessageW loop playing the demo's session, once with a flooded queue
#     and no TranslateMessage, driven with mouse and keys; screenshots land in build-<target>/;
#   - qarnolog-dissect.exe --json byte for byte against the Linux build over the fuzz seeds and
#     a seed of texts with the bytes 0x80 to 0xFF.
# wine runs under a Russian locale (ANSI code page 1251); its programs are asked for the C
# locale, as the Linux dissector is, through LC_ALL=C in the wine prefix's user environment.
# Where the platform plugin cannot be had (QT_QPA_PLATFORM naming none beside the DLL, or no
# platforms folder), CreateProtoLogger must return 0 and the host live on.
#
#   scripts/test-windows.sh [LINUX_QARNOLOG_DISSECT]
set -uo pipefail
. "$(dirname "$0")/windows-common.sh"

linux_dissect=${1:-}
failures=0
fail() { echo "test-windows: FAILED: $*" >&2; failures=$((failures + 1)); }
pass() { echo "test-windows: ok: $*"; }

version=$(sed -nE 's/^project\(QarnoLog VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM QT_PLUGIN_PATH
wine_locale=ru_RU.CP1251

xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT

start_xvfb() {
  local n
  for n in $(seq 120 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1440x960x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; return 0; fi
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
  done
  return 1
}

# Five names at ordinals 1 to 5, nothing else, undecorated; objdump lists ordinal n as [n-1].
check_exports() {
  local target=$1 dll=$2 table names=(ProtoData ProtoDisconnected ProtoConnected DeleteProtoLogger CreateProtoLogger)
  "$(triple_of "$target")-objdump" -p "$dll" >"$root/build-$target/objdump-p.txt"
  table=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$root/build-$target/objdump-p.txt")
  printf '%s\n' "$table" >"$root/build-$target/exports.txt"
  [ "$(printf '%s\n' "$table" | grep -Ec '^\s*\[ *[0-9]+\]')" -eq 5 ] || { fail "$target: not five exports: $table"; return; }
  grep -q 'Ordinal Base.*1$' "$root/build-$target/objdump-p.txt" || fail "$target: ordinal base is not 1"
  local k
  for k in 0 1 2 3 4; do
    printf '%s\n' "$table" | grep -Eq "^\s*\[ *$k\] ${names[$k]}$" ||
      fail "$target: ${names[$k]} is not ordinal $((k + 1))"
  done
  pass "$target: export table"
  # Imports: system DLLs, Qt and the MinGW runtime only.
  local name bad=""
  for name in $(sed -n 's/^\s*DLL Name: //p' "$root/build-$target/objdump-p.txt"); do
    case "${name,,}" in
      kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | ole32.dll | shell32.dll | api-ms-win-*) ;;
      qt6core.dll | qt6gui.dll | qt6widgets.dll) ;;
      libstdc++-6.dll | libgcc_s_seh-1.dll | libgcc_s_dw2-1.dll | libwinpthread-1.dll) ;;
      *) bad="$bad $name" ;;
    esac
  done
  [ -z "$bad" ] && pass "$target: imports" || fail "$target: unexpected imports:$bad"
  strings -el -n 3 "$dll" | grep -qx "$version" && pass "$target: version resource $version" ||
    fail "$target: no version resource with $version"
}

check_header() {
  local target=$1 triple flags="-Wall -Wextra -Wpedantic -Werror -fsyntax-only -I$root/include"
  triple=$(triple_of "$target")
  "$triple-gcc-posix" -std=c11 $flags -x c "$root/include/qarnolog/qarnolog.h" &&
    "$triple-g++-posix" -std=c++20 $flags -x c++ "$root/include/qarnolog/qarnolog.h" &&
    pass "$target: header layouts" || fail "$target: header layouts"
}

# The wine prefix of a target, made once: Mono and Gecko off, the C locale asked for.
make_prefix() {
  local target=$1 arch=win64
  [ "$target" = win32 ] && arch=win32
  export WINEPREFIX=$root/build-$target/wineprefix
  if [ ! -f "$WINEPREFIX/.made" ]; then
    rm -rf "$WINEPREFIX"
    WINEARCH=$arch wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Environment' /v LC_ALL /d C /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.made"
  fi
}

run_wine() { LC_ALL=$wine_locale timeout "$1" wine "${@:2}"; }

# Plays the demo session under the loop host, drives the window as a person does (widen the
# tree, click the list, keys to alice's contact list, a context menu in the dump, Escape), and
# saves a screenshot; the tree and the dump must hold drawn text.
loop_run() {
  local target=$1 shot=$2 dir=$3; shift 3
  (cd "$dir" && LC_ALL=$wine_locale timeout 90 wine loop_host.exe QarnoLog.dll 16 "$@" >"$shot.log" 2>&1)&
  local host=$! w X Y WIDTH HEIGHT SCREEN
  w=$(timeout 40 xdotool search --sync --onlyvisible --name ' - RUV Analyzer' 2>/dev/null | head -n 1)
  if [ -z "$w" ]; then
    fail "$target: loop host $*: no window"
    wait $host
    return
  fi
  xdotool windowsize --sync "$w" 1320 820 2>/dev/null
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove --sync $((X + 202)) $((Y + 200)) mousedown 1 mousemove --sync $((X + 402)) $((Y + 200)) mouseup 1
  sleep 0.3
  xdotool mousemove --sync $((X + 400 + (WIDTH - 400) / 2)) $((Y + 100)) click 1
  for _ in $(seq 30); do xdotool key Up; done
  for _ in $(seq 7); do xdotool key Down; done
  sleep 1.5
  xdotool mousemove --sync $((X + 200)) $((Y + HEIGHT - 150)) click 3
  sleep 1
  xdotool key Escape
  sleep 1
  import -window root "$shot"
  wait $host && pass "$target: loop host $* ($(tail -n 1 "$shot.log"))" ||
    fail "$target: loop host $*: $(cat "$shot.log")"
  local tree dump
  tree=$(convert "$shot" -crop 380x240+$((X + 10))+$((Y + 10)) -colorspace gray -format '%[fx:standard_deviation]' info:)
  dump=$(convert "$shot" -crop 400x240+$((X + 10))+$((Y + HEIGHT - 260)) -colorspace gray -format '%[fx:standard_deviation]' info:)
  awk "BEGIN{exit !($tree > 0.05 && $dump > 0.05)}" && pass "$target: tree and dump drawn in $shot" ||
    fail "$target: tree ($tree) or dump ($dump) blank in $shot"
}

# The Linux dissector to compare with: the one given, else one built here (engine only).
linux_dissector() {
  if [ -n "$linux_dissect" ] && [ -x "$linux_dissect" ]; then echo "$linux_dissect"; return; fi
  local build=$root/build-wincheck-linux
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQARNOLOG_GUI=OFF -DQARNOLOG_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-2}" --target qarnolog-dissect >/dev/null && echo "$build/tools/qarnolog-dissect/qarnolog-dissect"
}

compare_dissector() {
  local target=$1 dist=$2 work=$root/build-$1/dissect linux f hex ext
  linux=$(linux_dissector) || { fail "no Linux qarnolog-dissect to compare with"; return; }
  rm -rf "$work" && mkdir -p "$work"
  for f in "$root"/fuzz/dissector/corpus/*; do
    hex=$(od -An -v -tx1 "$f" | tr -d ' \n' | tr a-f A-F)
    [ ${#hex} -gt 4 ] || continue
    echo "${hex:4}" >>"$work/ext-$((16#${hex:0:4}))"
  done
  cat "$root/tests/windows/high_bytes.hex" >>"$work/ext-0"
  local same=1
  for f in "$work"/ext-*; do
    ext=${f##*-}
    LC_ALL=C "$linux" --json --ext-type "$ext" <"$f" >"$work/linux-$ext"
    (cd "$dist" && run_wine 60 qarnolog-dissect.exe --json --ext-type "$ext" <"$f" >"$work/windows-$ext")
    cmp -s "$work/linux-$ext" "$work/windows-$ext" ||
      { same=0; fail "$target: qarnolog-dissect --json --ext-type $ext differs: diff $work/linux-$ext $work/windows-$ext"; }
  done
  [ $same -eq 1 ] && pass "$target: qarnolog-dissect.exe --json byte for byte as on Linux ($(cat "$work"/ext-* | wc -l) packets)"
}

run_target() {
  local target=$1 runs=$2 dist=$root/build-$1/dist tests=$root/build-$1/tests
  if [ ! -f "$dist/QarnoLog.dll" ]; then
    if strict; then fail "$target: no deployable folder (CI=true)"; else echo "test-windows: $target skipped: not built"; fi
    return
  fi
  check_exports "$target" "$dist/QarnoLog.dll"
  check_header "$target"
  cmake -S "$root/tests/windows" -B "$tests" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$(arch_of "$target").cmake" \
    -DQARNOLOG_IMPORT_LIBRARY="$dist/libQarnoLog.dll.a" >/dev/null &&
    cmake --build "$tests" -j "${JOBS:-2}" >/dev/null || { fail "$target: test programs do not build"; return; }
  [ "$runs" = yes ] || return
  make_prefix "$target"

  local run=$root/build-$target/run
  rm -rf "$run" && mkdir -p "$run/other"
  cp -r "$dist" "$run/beside" && cp -r "$dist" "$run/lib"
  cp "$tests"/{host_test,linked_host,loop_host}.exe "$run/beside/"
  cp "$tests/host_test.exe" "$run/other/"
  local lib_path
  lib_path=$(winepath -w "$run/lib/QarnoLog.dll" 2>/dev/null)
  (cd "$run/beside" && run_wine 120 host_test.exe name names QarnoLog.dll) && pass "$target: host by name" || fail "$target: host by name"
  (cd "$run/beside" && run_wine 120 host_test.exe name ordinals QarnoLog.dll) && pass "$target: host by ordinal" || fail "$target: host by ordinal"
  (cd "$run/other" && run_wine 120 host_test.exe path names "$lib_path") && pass "$target: host loading by full path" || fail "$target: host loading by full path"
  (cd "$run/beside" && run_wine 60 linked_host.exe) && pass "$target: host linked with the import library" || fail "$target: linked host"
  # No window, and no end of the host, where the platform plugin cannot be had. wine passes no
  # QT_ variable of its own environment on, so cmd sets it for the host.
  (cd "$run/beside" && run_wine 60 cmd /c 'set QT_QPA_PLATFORM=nonesuch&& host_test.exe refused names QarnoLog.dll') &&
    (cd "$run/beside" && run_wine 60 cmd /c 'set QT_QPA_PLATFORM=offscreen&& host_test.exe refused names QarnoLog.dll') &&
    pass "$target: QT_QPA_PLATFORM naming no plugin beside the DLL refused" || fail "$target: QT_QPA_PLATFORM refusal"
  mkdir -p "$run/noplugin" && cp "$run/beside"/*.dll "$run/beside/host_test.exe" "$run/noplugin/"
  (cd "$run/noplugin" && run_wine 60 host_test.exe refused names QarnoLog.dll) &&
    pass "$target: no platform plugin refused" || fail "$target: missing platform plugin"
  (cd "$run/beside" && run_wine 120 cmd /c 'set QT_QPA_PLATFORM=nonesuch;windows&& host_test.exe name names QarnoLog.dll') &&
    pass "$target: QT_QPA_PLATFORM fallback list" || fail "$target: QT_QPA_PLATFORM fallback list"
  run_wine 60 "$tests/platform_test.exe" 1251 && pass "$target: ANSI code page and clock" || fail "$target: platform layer"
  loop_run "$target" "$root/build-$target/loop-screenshot.png" "$run/beside"
  loop_run "$target" "$root/build-$target/loop-flood-screenshot.png" "$run/beside" --flood --no-translate
  compare_dissector "$target" "$dist"
  wineserver -k 2>/dev/null
}

start=$(date +%s)
if [ ! -f "$root/build-win32/dist/QarnoLog.dll" ] && [ ! -f "$root/build-win64/dist/QarnoLog.dll" ] && ! strict; then
  echo "test-windows: skipped: no Windows build (no Qt for MinGW)"
  exit 0
fi
start_xvfb || { echo "test-windows: could not start Xvfb" >&2; exit 1; }
runs32=yes
if ! kernel_runs_32bit; then
  runs32=no
  echo "test-windows: this kernel runs no 32-bit code: the 32-bit DLL is built and inspected, not run"
fi
run_target win32 "$runs32"
run_target win64 yes
echo "test-windows: $((($(date +%s) - start))) s, $failures failures"
[ $failures -eq 0 ]
