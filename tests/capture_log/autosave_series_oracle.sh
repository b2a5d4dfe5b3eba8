#!/usr/bin/env bash
# tshark reads each file of an autosave series alone: without an error or a warning, with the
# packets and interfaces our reader finds in it; together the files hold every packet.
# Usage: autosave_series_oracle.sh AUTOSAVE_SERIES TSHARK
set -euo pipefail
series=$1
tshark=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

packets=500
"$series" "$work" $packets 4096 > "$work/files" || fail "autosave_series failed"
files=$(wc -l < "$work/files")
[ "$files" -gt 3 ] || fail "only $files files in the series"

total=0
while IFS=$'\t' read -r path count interfaces; do
  name=$(basename "$path")
  status=0
  "$tshark" -r "$path" -T fields -e frame.interface_id -e frame.interface_name \
    > "$work/out" 2> "$work/err" || status=$?
  [ $status -eq 0 ] || fail "tshark exited with $status on $name: $(cat "$work/err")"
  # Running as root makes tshark warn about exactly that; any other line is a finding.
  if grep -v 'Running as user "root"' "$work/err" | grep -q .; then
    fail "tshark on $name: $(cat "$work/err")"
  fi
  [ "$(wc -l < "$work/out")" -eq "$count" ] || fail "tshark counts $(wc -l < "$work/out") packets in $name, our reader $count"
  # Every packet on an interface the file itself describes, with its name.
  awk -F'\t' -v n="$interfaces" '$1 >= n || $2 == "" { exit 1 }' "$work/out" ||
    fail "a packet of $name on an interface the file lacks"
  total=$((total + count))
done < "$work/files"
[ "$total" -eq "$packets" ] || fail "$total packets in the files, $packets written"
echo "PASS: $packets packets in $files files"
