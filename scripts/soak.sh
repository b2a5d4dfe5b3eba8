#!/usr/bin/env bash
# The long run of the memory limit, outside `make test` (`make soak`): 50,000,000 packets through
# the exports under a 256 MiB limit, resident memory within the limit plus 64 MiB and every
# packet in a tab or counted as dropped; then 5,000,000 packets with autosave on, in files of
# 256 MiB: every packet is in the series of files, and tshark reads each file alone.
set -euo pipefail
build=${1:-build}
exe=$build/tests/robustness/memory_limit_test/memory_limit_test
[ -x "$exe" ] || { echo "soak: build $exe first (make build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QARNOLOG_MEMORY_LIMIT=256M QARNOLOG_LIMIT_MIB=256
export QARNOLOG_LIMIT_SLACK_MIB=64

echo "== 50,000,000 packets under 256 MiB"
start=$(date +%s)
QARNOLOG_LIMIT_PACKETS=50000000 "$exe" -o "$work/limit.txt,txt" >/dev/null || {
  cat "$work/limit.txt"
  exit 1
}
grep -E "QINFO|PASS|FAIL" "$work/limit.txt" | grep -v " packets$" | grep -v "^QINFO.*[0-9] packets\"*$"
echo "   $(($(date +%s) - start)) s"

echo "== 5,000,000 packets with autosave, files of 256 MiB"
mkdir "$work/capture"
start=$(date +%s)
QARNOLOG_CAPTURE_DIR="$work/capture" QARNOLOG_AUTOSAVE_FILE_MIB=256 QARNOLOG_LIMIT_PACKETS=5000000 \
  "$exe" -o "$work/autosave.txt,txt" >/dev/null || {
  cat "$work/autosave.txt"
  exit 1
}
grep -E "QINFO.*(sent|autosave)" "$work/autosave.txt"
sent=$(sed -n 's/.* \([0-9]*\) packets sent.*/\1/p' "$work/autosave.txt")
unwritten=$(sed -n 's/.*; \([0-9]*\) packets not written.*/\1/p' "$work/autosave.txt" | head -1)
echo "   $(($(date +%s) - start)) s"
total=0
for file in "$work"/capture/*.pcapng; do
  count=$(tshark -r "$file" -T fields -e frame.number 2>"$work/tshark.err" | wc -l)
  if grep -v 'Running as user "root"' "$work/tshark.err" | grep . >/dev/null; then
    echo "soak: tshark complained about $(basename "$file"):" >&2
    cat "$work/tshark.err" >&2
    exit 1
  fi
  echo "   $(basename "$file"): $(stat -c %s "$file") bytes, $count packets"
  total=$((total + count))
done
echo "   $total packets in $(ls "$work"/capture/*.pcapng | wc -l) files; $sent sent; ${unwritten:-0} not written"
[ "$total" -eq "$sent" ] || { echo "soak: the files do not hold every packet" >&2; exit 1; }
echo "soak: passed"
