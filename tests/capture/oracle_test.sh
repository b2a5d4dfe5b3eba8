#!/usr/bin/env bash
# Oracle tests against Wireshark's command-line tools, both ways:
# - tshark reads the files we write without an error or a warning, with the packet count, the
#   directions (frame.packet_flags_direction) and the host texts (frame.comment) we wrote;
# - our reader reads what mergecap, text2pcap and cat make of files, with the expected packets.
# Usage: oracle_test.sh CAPTURE_FIXTURE TSHARK MERGECAP TEXT2PCAP
set -euo pipefail
fixture=$1
tshark=$2
mergecap=$3
text2pcap=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a Wireshark tool with its standard output to $work/out. Fails on a non-zero exit status
# or on anything written to standard error, except the warning about running as root and the
# rule of dashes that text2pcap prints even with -q.
quiet() {
  local status=0
  "$@" > "$work/out" 2> "$work/err" || status=$?
  [ $status -eq 0 ] || fail "$* exited with $status: $(cat "$work/err")"
  if grep -v -e 'Running as user "root"' -e '^-*$' "$work/err" | grep -q .; then
    fail "$* wrote to standard error: $(cat "$work/err")"
  fi
}

# Compares our reader's dump of a file with the expected text on standard input.
expect_dump() {
  local file=$1 status=0
  "$fixture" dump "$file" > "$work/dump" || status=$?
  if ! diff -u - "$work/dump"; then fail "our reader on $(basename "$file")"; fi
  [ $status -eq 0 ] || fail "our reader stopped with status $status on $(basename "$file")"
}

# 1. tshark on our files.
for name in a b edge; do
  file="$work/$name.pcapng"
  "$fixture" write "$file" $name
  "$fixture" tshark $name > "$work/expected"
  quiet "$tshark" -r "$file"
  [ "$(wc -l < "$work/out")" -eq "$(wc -l < "$work/expected")" ] || fail "tshark count on $name"
  quiet "$tshark" -r "$file" -T fields -e frame.interface_id -e frame.packet_flags_direction \
    -e frame.comment
  diff -u "$work/expected" "$work/out" || fail "tshark fields on $name"
done
quiet "$tshark" -r "$work/a.pcapng" -T fields -e frame.interface_name
printf 'Server \xe2\x98\xba\ntab\xef\xbf\xbd\nServer \xe2\x98\xba\ntab\xef\xbf\xbd\n' > "$work/expected"
diff -u "$work/expected" "$work/out" || fail "tshark interface names"
quiet "$tshark" -r "$work/edge.pcapng" -T fields -e frame.len -e frame.cap_len
[ "$(head -n 1 "$work/out")" = "$(printf '300000\t262144')" ] || fail "the big packet: $(cat "$work/out")"
grep -q 'col1="alice" col2="" col3="QARNO_BEX_IM_CLI_MESSAGE" col4="note"' "$work/a.pcapng" ||
  fail "the first comment as documented"

# 2. mergecap of two of our files: one section, the interfaces of both, packets by time.
quiet "$mergecap" -w "$work/merged.pcapng" "$work/a.pcapng" "$work/b.pcapng"
expect_dump "$work/merged.pcapng" << 'END'
connection 0 section=0 link=147 meta=1 id=17 closed=0 caption="Server ☺" titles="Peer|Seq|Type|Note" widths=120,60,240,100
connection 1 section=0 link=147 meta=1 id=18 closed=1 caption="tab\uD800" titles="Peer|Seq|Type|Note" widths=120,60,240,100
connection 2 section=0 link=147 meta=1 id=5 closed=0 caption="Peer B" titles="Peer|Seq|Type|Note" widths=120,60,240,100
packet conn=0 time=1700000000000001 dir=0 len=20 texts=1 "alice||QARNO_BEX_IM_CLI_MESSAGE|note"
packet conn=2 time=1700000000000002 dir=0 len=18 texts=1 "bob|1||\t"
packet conn=1 time=1700000000000003 dir=1 len=17 texts=1 "Привет|say \"hi\"|C:\\x|a\nb"
packet conn=0 time=1700000000000005 dir=7 len=57 texts=1 "😀|\uD800||"
packet conn=2 time=1700000000000006 dir=2 len=19 texts=1 "bob|2||"
packet conn=1 time=1700000000000007 dir=255 len=0 texts=1 "|||"
sections 1
end
END

# 3. Two files one after the other: two sections; tshark reads it too.
cat "$work/a.pcapng" "$work/b.pcapng" > "$work/both.pcapng"
quiet "$tshark" -r "$work/both.pcapng" -T fields -e frame.comment
[ "$(grep -c '^col1=' "$work/out")" -eq 6 ] || fail "tshark on two sections: $(cat "$work/out")"
expect_dump "$work/both.pcapng" << 'END'
connection 0 section=0 link=147 meta=1 id=17 closed=0 caption="Server ☺" titles="Peer|Seq|Type|Note" widths=120,60,240,100
connection 1 section=0 link=147 meta=1 id=18 closed=1 caption="tab\uD800" titles="Peer|Seq|Type|Note" widths=120,60,240,100
packet conn=0 time=1700000000000001 dir=0 len=20 texts=1 "alice||QARNO_BEX_IM_CLI_MESSAGE|note"
packet conn=1 time=1700000000000003 dir=1 len=17 texts=1 "Привет|say \"hi\"|C:\\x|a\nb"
packet conn=0 time=1700000000000005 dir=7 len=57 texts=1 "😀|\uD800||"
packet conn=1 time=1700000000000007 dir=255 len=0 texts=1 "|||"
connection 2 section=1 link=147 meta=1 id=5 closed=0 caption="Peer B" titles="Peer|Seq|Type|Note" widths=120,60,240,100
packet conn=2 time=1700000000000002 dir=0 len=18 texts=1 "bob|1||\t"
packet conn=2 time=1700000000000006 dir=2 len=19 texts=1 "bob|2||"
sections 2
end
END

# 4. text2pcap with link type 147 and direction marks: a foreign interface, no host texts.
cat > "$work/dump.txt" << 'END'
I 2023-11-14 22:13:20.5 0000 2a 00 00 00 01 00 04 00 06
O 2023-11-14 22:13:21.5 0000 01 02
0002 03
I 2023-11-14 22:13:22.5 0000 ff
END
TZ=UTC quiet "$text2pcap" -q -l 147 -D -t "%Y-%m-%d %H:%M:%S." "$work/dump.txt" "$work/t2p.pcapng"
expect_dump "$work/t2p.pcapng" << 'END'
connection 0 section=0 link=147 meta=0 id=0 closed=0 caption="Fake IF, text2pcap" titles="|||" widths=0,0,0,0
packet conn=0 time=1700000000000000 dir=0 len=9 texts=0 "|||"
packet conn=0 time=1700000001000000 dir=1 len=3 texts=0 "|||"
packet conn=0 time=1700000002000000 dir=0 len=1 texts=0 "|||"
sections 1
end
END

echo "capture oracle: all checks passed"
