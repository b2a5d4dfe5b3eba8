#!/usr/bin/env bash
# A host killed with SIGKILL leaves an autosave file that holds its whole session: the demo
# hands its session over at once with autosave on and is killed while it idles. Then
# - the file holds one packet per BEX of the session, in whole blocks (qarnolog-dissect -r
#   reads it to its end, exit 0), each with the bytes the hex mode decodes the same way;
# - tshark reads it without an error or warning, counts the same packets and shows the
#   directions and the host texts;
# - a copy cut inside its last block gives every packet before the cut, the fault and its
#   byte offset on stderr, and exit status 2.
#   autosave_killed.sh <qarnolog-demo> <libQarnoLog.so> <qarnolog-dissect> [tshark]
set -euo pipefail
demo=$1
library=$2
dissect=$3
tshark=${4:-}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/captures"
cp "$library" "$dir/libQarnoLog.so"
fail() { echo "FAIL: $*"; exit 1; }

expected=$("$demo" --hex | wc -l)
QARNOLOG_CAPTURE_DIR="$dir/captures" QT_QPA_PLATFORM=offscreen \
  "$demo" --library "$dir/libQarnoLog.so" --fast --seconds 60 >"$dir/demo.out" 2>&1 &
pid=$!
# The session is handed over at once; wait until the demo says so and a turn has passed.
for _ in $(seq 1 100); do
  grep -q 'session handed over' "$dir/demo.out" && break
  sleep 0.1
done
grep -q 'session handed over' "$dir/demo.out" || fail "the demo did not start: $(cat "$dir/demo.out")"
sleep 1
kill -KILL $pid
wait $pid 2>/dev/null || true

files=("$dir"/captures/Server-*-"$pid".pcapng)
[ -f "${files[0]}" ] || fail "no autosave file named Server-<time>-$pid.pcapng: $(ls "$dir/captures")"
file=${files[0]}

"$dissect" -r "$file" --json >"$dir/frames.json" || fail "qarnolog-dissect -r failed on the file"
[ "$(wc -l <"$dir/frames.json")" -eq "$expected" ] ||
  fail "$(wc -l <"$dir/frames.json") packets in the file, $expected in the session"

# The same bytes decode the same way in both modes. Extension packets decode with the type of
# their own connection's last registration (the plug-in registers before the transport, and its
# parameters must still decode as a plug-in's), worked out here from the bytes that were sent.
"$demo" --hex >"$dir/session.hex"
python3 - "$dir/frames.json" "$dir/session.hex" "$dissect" <<'PY'
import json, subprocess, sys
frames = [json.loads(line) for line in open(sys.argv[1])]
hexes = [line.strip() for line in open(sys.argv[2]) if line.strip()]
def registered_type(packet):
    """The wTLD 1 value of a registration, 0 without one."""
    data, pos = packet[17:], 0
    while pos + 8 <= len(data):
        kind = int.from_bytes(data[pos:pos + 4], "big")
        length = int.from_bytes(data[pos + 4:pos + 8], "big")
        value = data[pos + 8:pos + 8 + length]
        if kind == 1:
            return int.from_bytes(value[:2], "big") if len(value) >= 2 else 0
        pos += 8 + length
    return 0

checked, by_connection, last = 0, {}, 0
for frame, hexline in zip(frames, hexes):
    packet = bytes.fromhex(hexline.replace(" ", ""))
    kind, sub = int.from_bytes(packet[5:7], "big"), int.from_bytes(packet[7:9], "big")
    ext = by_connection.get(frame["connection_id"], last)
    if kind == 0x1000 and sub == 0x0001:
        last = by_connection[frame["connection_id"]] = registered_type(packet)
    line = subprocess.run([sys.argv[3], "--json", "--ext-type", str(ext), hexline],
                          capture_output=True, text=True).stdout
    if json.loads(line)["nodes"] != frame["nodes"]:
        sys.exit(f"frame {frame['frame']}: the file mode's nodes differ from the hex mode's")
    if frame["frame"] < 1 or not frame["time"].endswith("Z") or len(frame["texts"]) != 4:
        sys.exit(f"frame {frame['frame']}: header fields missing")
    checked += 1
if checked == 0:
    sys.exit("no packet compared")
PY

if [ -n "$tshark" ]; then
  # Running as root makes tshark warn about exactly that; any other line on stderr is a finding.
  "$tshark" -r "$file" -T fields -e frame.packet_flags_direction -e frame.comment \
    >"$dir/tshark.out" 2>"$dir/tshark.err" || fail "tshark failed: $(cat "$dir/tshark.err")"
  if grep -v 'Running as user "root"' "$dir/tshark.err" | grep -q .; then
    fail "tshark warned: $(cat "$dir/tshark.err")"
  fi
  [ "$(wc -l <"$dir/tshark.out")" -eq "$expected" ] || fail "tshark counts $(wc -l <"$dir/tshark.out")"
  python3 - "$dir/frames.json" "$dir/tshark.out" <<'PY'
import json, sys
frames = [json.loads(line) for line in open(sys.argv[1])]
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[2])]
for frame, (flags, comment) in zip(frames, rows):
    want = 0x2 if frame["direction"] else 0x1
    if int(flags, 16) != want:
        sys.exit(f"frame {frame['frame']}: tshark shows direction {flags}")
    if f'col2="{frame["texts"][1]}"' not in comment:
        sys.exit(f"frame {frame['frame']}: tshark's comment lacks the texts: {comment}")
PY
fi

# Cut inside the last block: every packet before it, then the fault.
size=$(stat -c %s "$file")
head -c $((size - 6)) "$file" >"$dir/torn.pcapng"
status=0
"$dissect" -r "$dir/torn.pcapng" --json >"$dir/torn.json" 2>"$dir/torn.err" || status=$?
[ $status -eq 2 ] || fail "a torn file exits with $status"
[ "$(wc -l <"$dir/torn.json")" -eq $((expected - 1)) ] || fail "a torn file gives $(wc -l <"$dir/torn.json") packets"
grep -q 'byte offset [0-9]' "$dir/torn.err" || fail "no byte offset named: $(cat "$dir/torn.err")"
echo "PASS: $expected packets survived the kill"
