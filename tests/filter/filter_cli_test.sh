#!/usr/bin/env bash
# qarnolog-dissect -Y: hex input and capture files filtered by a field filter; an invalid
# expression exits 2 with its offset before any input is read; no packet passing is still 0.
#   filter_cli_test.sh <qarnolog-dissect> <capture_fixture> [qarnolog-demo]
set -u
tool=$1
fixture=$2
demo=${3:-}
export LC_ALL=C
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The 32-byte hello of alice and of bob (wTLD 1 Account), and two bytes that are no BEX.
alice="00 00000001 0001 0001 00000000 0000000D 00000001 00000005 616C696365"
bob="00 00000001 0001 0001 00000000 0000000B 00000001 00000003 626F62"
junk="0011"

# expression, expected number of JSON lines, over arguments and over standard input.
check_hex() {
  local expr=$1 want=$2 out rc
  out=$("$tool" --json -Y "$expr" "$alice" "$bob" "$junk"); rc=$?
  [ "$rc" -eq 0 ] || fail "hex '$expr': exit status $rc"
  [ "$(printf '%s' "$out" | grep -c .)" -eq "$want" ] || fail "hex '$expr': $out"
  out=$(printf '%s\n%s\n%s\n' "$alice" "$bob" "$junk" | "$tool" --json -Y "$expr"); rc=$?
  [ "$rc" -eq 0 ] || fail "stdin '$expr': exit status $rc"
  [ "$(printf '%s' "$out" | grep -c .)" -eq "$want" ] || fail "stdin '$expr': $out"
}
check_hex 'Account == "alice"' 1
check_hex 'Account' 2
check_hex 'number == 0' 1          # the packet that does not parse
check_hex 'number == 2' 1          # bob: rows are numbered as they come
check_hex 'Account == carol' 0     # valid, nothing passes: still exit status 0
out=$("$tool" -Y 'Account contains LIC' "$alice" "$bob")
case $out in *"Account=alice"*) ;; *) fail "text output: $out" ;; esac
case $out in *"Account=bob"*) fail "bob passed: $out" ;; esac

# An invalid expression: message with its offset on stderr, exit 2, standard input not read
# (a FIFO with no writer would block any read for ever).
mkfifo "$dir/never"
err=$(timeout 10 "$tool" -Y 'Account =~ alice' <"$dir/never" 2>&1 >/dev/null &
      sleep 0.2; exec 3>"$dir/never"; wait $!); rc=$?
[ "$rc" -eq 2 ] || fail "invalid: exit status $rc"
case $err in *"unknown operator \`=~\` at 8"*) ;; *) fail "invalid: stderr: $err" ;; esac
err=$("$tool" -Y '(type == 1' -r "$dir/missing.pcapng" 2>&1 >/dev/null); rc=$?
[ "$rc" -eq 2 ] || fail "invalid with -r: exit status $rc"
case $err in *"missing \`)\` at 10"*) ;; *"missing.pcapng"*) fail "file read first: $err" ;;
  *) fail "invalid with -r: stderr: $err" ;; esac
err=$("$tool" -Y 2>&1 >/dev/null); rc=$?
[ "$rc" -eq 2 ] || fail "-Y without expression: exit status $rc"

# Capture file: frames 1 (alice, IM message, in), 2 (IM, out, other tab), 3 (COM, direction
# 7), 4 (no BEX, number 0).
"$fixture" write "$dir/a.pcapng" a || fail "fixture not written"
frames() {
  "$tool" -r "$dir/a.pcapng" --json -Y "$1" | sed -n 's/^{"frame":\([0-9]*\),.*/\1/p' | tr '\n' ' '
}
check_file() {
  local got
  got=$(frames "$1")
  [ "$got" = "$2" ] || fail "-r '$1': frames '$got', expected '$2'"
}
check_file 'col1 == alice' '1 '
check_file 'bex contains "im"' '1 2 '
check_file 'direction == 1' '2 '
check_file 'direction == 7 and type == 1' '3 '
check_file 'number == 0' '4 '
check_file 'number == 1' '1 2 '
check_file 'col2 contains "HI" or length > 50' '2 3 '
check_file 'not bex' '4 '
check_file 'Account' ''

# The demo's session: exactly one contact list has more than 5 items.
if [ -n "$demo" ]; then
  "$demo" --hex >"$dir/session.hex"
  n=$("$tool" --ext-type 1 --json -Y '[Items count] > 5' <"$dir/session.hex" | grep -c .)
  [ "$n" -eq 1 ] || fail "demo: $n contact lists with more than 5 items"
  n=$("$tool" --ext-type 1 --json -Y 'bex contains "LOGIN_REPLY" and [Login error code]' \
      <"$dir/session.hex" | grep -c 'LOGIN_ERROR_WRONG_PASSWORD')
  [ "$n" -eq 1 ] || fail "demo: $n login replies with an error"
fi

[ "$failures" -eq 0 ] && echo "all -Y checks passed"
exit $((failures != 0))
