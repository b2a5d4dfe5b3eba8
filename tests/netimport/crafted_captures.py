#!/usr/bin/env python3
"""Captures crafted with scapy, a packet tool that is not ours, read back by netimport_dump.

Each case sends BEXs over TCP segments arranged as the case says (out of order, retransmitted,
lost, fragmented...), writes them as a pcap file, and states the rows expected from what was
sent: per connection, its caption and rows (direction, bytes, whole BEX or not, a word of the
note). Usage: crafted_captures.py NETIMPORT_DUMP. Exit 77 (skipped) without scapy.
"""
import logging
import os
import struct
import subprocess
import sys
import tempfile

logging.getLogger("scapy.runtime").setLevel(logging.ERROR)
try:
    from scapy.all import (IP, IPv6, IPv6ExtHdrFragment, TCP, Ether, Dot1Q, CookedLinux, Loopback,
                           Raw, fragment, fragment6, wrpcap)
    from scapy.config import conf
except ImportError:
    print("scapy not installed (Debian python3-scapy): skipped")
    sys.exit(77)

conf.verb = 0
SERVER_PORT = 5190
T0 = 1700000000.0


def bex(seq, bex_type, bex_sub, data=b"", request=0):
    """A BEX as the protocol frames it: the 17-byte header, then its data."""
    return struct.pack(">BIHHII", 0x51, seq, bex_type, bex_sub, request, len(data)) + data


# Pairs that have names (from the demo session).
HELLO, LOGIN, ACK, STATUS = (1, 1), (1, 2), (1, 3), (1, 4)


class Conversation:
    """One TCP connection; segments come out as frames with rising capture times."""

    def __init__(self, client=("10.0.0.1", 50000), server=("10.0.0.2", SERVER_PORT), v6=False,
                 link=lambda p: Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02") / p, client_isn=1000, server_isn=0x7FFFFFF0):
        self.client, self.server, self.v6, self.link = client, server, v6, link
        self.seq = [client_isn, server_isn]
        self.frames = []

    def ip(self, direction):
        src, dst = (self.client, self.server) if direction == 0 else (self.server, self.client)
        layer = IPv6(src=src[0], dst=dst[0]) if self.v6 else IP(src=src[0], dst=dst[0])
        return layer, src[1], dst[1]

    def segment(self, direction, payload=b"", flags="PA", seq=None, advance=True):
        ip, sport, dport = self.ip(direction)
        s = self.seq[direction] if seq is None else seq
        packet = ip / TCP(sport=sport, dport=dport, seq=s % 2**32, ack=self.seq[1 - direction],
                          flags=flags)
        if payload:
            packet = packet / Raw(payload)
        frame = self.link(packet)
        frame.time = T0 + len(self.frames) * 0.001
        self.frames.append(frame)
        if advance and seq is None:
            self.seq[direction] += len(payload) + (1 if ("S" in flags or "F" in flags) else 0)
        return frame

    def handshake(self):
        self.segment(0, flags="S")
        self.segment(1, flags="SA")
        self.segment(0, flags="A")

    def close(self):
        self.segment(0, flags="FA")
        self.segment(1, flags="FA")
        self.segment(0, flags="A")

    def send(self, direction, data, pieces=1):
        """Sends `data` in `pieces` segments of about equal length, in order."""
        size = -(-len(data) // pieces)
        for i in range(0, len(data), size):
            self.segment(direction, data[i:i + size])


def pieces_of(data, cuts):
    return [data[a:b] for a, b in zip([0] + cuts, cuts + [len(data)])]


A = bex(1, *HELLO, b"alice" * 3)
B = bex(2, *LOGIN, bytes(range(40)))
C = bex(3, *ACK)
R1 = bex(1, *STATUS, b"ok")
R2 = bex(2, *ACK)
BIG = bex(4, *LOGIN, bytes(i % 251 for i in range(3000)))


def caption(c):
    host = f"[{c.client[0]}]" if c.v6 else c.client[0]
    return f"{host}:{c.client[1]}"


def plain(link=lambda p: Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02") / p, v6=False):
    c = Conversation(link=link, v6=v6,
                     client=("2001:db8::1", 50000) if v6 else ("10.0.0.1", 50000),
                     server=("2001:db8::2", SERVER_PORT) if v6 else ("10.0.0.2", SERVER_PORT))
    c.handshake()
    c.send(0, A)
    c.send(1, R1)
    c.send(0, B + C)
    c.send(1, R2)
    c.close()
    return c.frames, [(caption(c), True, [(0, A, True, ""), (1, R1, True, ""), (0, B, True, ""),
                                          (0, C, True, ""), (1, R2, True, "")])]


def out_of_order():
    c = Conversation()
    c.handshake()
    p = pieces_of(A, [7, 20])
    base = c.seq[0]
    c.segment(0, p[0], seq=base)
    c.segment(0, p[2], seq=base + 20)
    c.segment(0, p[1], seq=base + 7)
    c.seq[0] += len(A)
    c.send(0, B)
    return c.frames, [(caption(c), False, [(0, A, True, ""), (0, B, True, "")])]


def retransmission(different):
    c = Conversation()
    c.handshake()
    p = pieces_of(A, [10])
    base = c.seq[0]
    c.segment(0, p[0], seq=base)
    again = bytes(b ^ 0xFF for b in p[0]) if different else p[0]
    c.segment(0, again, seq=base)
    c.segment(0, p[1], seq=base + 10)
    c.seq[0] += len(A)
    c.send(0, B)
    note = "different bytes" if different else "retransmission"
    return c.frames, [(caption(c), False, [(0, A, True, note), (0, B, True, "")])]


def overlap():
    c = Conversation()
    c.handshake()
    base = c.seq[0]
    c.segment(0, A[0:12], seq=base)
    c.segment(0, A[6:25], seq=base + 6)
    c.segment(0, A[20:], seq=base + 20)
    c.seq[0] += len(A)
    c.send(0, B)
    return c.frames, [(caption(c), False, [(0, A, True, "retransmission"), (0, B, True, "")])]


def lost_segment():
    c = Conversation()
    c.handshake()
    c.send(0, A)
    base = c.seq[0]
    p = pieces_of(B, [20, 40])
    c.segment(0, p[0], seq=base)
    c.segment(0, p[2], seq=base + 40)  # the middle piece never makes it into the capture
    c.seq[0] += len(B)
    c.send(0, C)
    c.send(1, R1)
    return c.frames, [(caption(c), False, [
        (0, A, True, ""), (1, R1, True, ""), (0, p[0], False, "gap of 20 bytes"),
        (0, p[2], False, "rest of a BEX"), (0, C, True, "")])]


def mid_stream():
    # The capture starts in the middle of a BEX, without the handshake; the client is the side
    # with the higher port. Two bytes before A, its Seq's low bytes and its type read as a known
    # pair with a zero length: a false header that the search must pass over.
    c = Conversation(client=("10.0.0.1", 50001))
    tail = bex(9, *LOGIN, b"tail of a BEX whose start was not captured")[25:]
    c.send(0, tail + A + B)
    c.send(1, R1)
    return c.frames, [(caption(c), False, [(0, tail, False, "skipped"), (0, A, True, "skipped"),
                                           (0, B, True, ""), (1, R1, True, "")])]


def ip_fragments():
    c = Conversation()
    c.handshake()
    frame = c.segment(0, BIG)
    c.frames.pop()
    for i, f in enumerate(fragment(frame[IP], fragsize=1000)):
        f = Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02") / f
        f.time = frame.time + i * 0.0001
        c.frames.append(f)
    c.send(0, C)
    return c.frames, [(caption(c), False, [(0, BIG, True, ""), (0, C, True, "")])]


def ipv6_fragments():
    c = Conversation(v6=True, client=("2001:db8::1", 50000), server=("2001:db8::2", SERVER_PORT))
    c.handshake()
    frame = c.segment(0, BIG)
    c.frames.pop()
    packet = frame[IPv6]
    whole = IPv6(src=packet.src, dst=packet.dst) / IPv6ExtHdrFragment() / packet[TCP]
    for i, f in enumerate(reversed(fragment6(whole, 1000))):  # last fragment first
        f = Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02") / f
        f.time = frame.time + i * 0.0001
        c.frames.append(f)
    c.send(0, C)
    return c.frames, [(caption(c), False, [(0, BIG, True, ""), (0, C, True, "")])]


def five_segments():
    c = Conversation()
    c.handshake()
    c.send(0, BIG, pieces=5)
    return c.frames, [(caption(c), False, [(0, BIG, True, "")])]


def twenty_in_one():
    c = Conversation()
    c.handshake()
    bexes = [bex(i, *STATUS, bytes([i]) * i) for i in range(20)]
    c.send(0, b"".join(bexes))
    return c.frames, [(caption(c), False, [(0, b, True, "") for b in bexes])]


def cut_at_end():
    c = Conversation()
    c.handshake()
    c.send(0, A)
    c.send(0, B[:30])
    return c.frames, [(caption(c), False, [(0, A, True, ""), (0, B[:30], False, "end of the capture")])]


def not_qarno_then_qarno():
    # A web connection first holds no BEX and gets no tab; the QARNO one after it does.
    web = Conversation(client=("10.0.0.3", 40000), server=("10.0.0.4", 80))
    web.handshake()
    web.send(0, b"GET / HTTP/1.1\r\nHost: example\r\n\r\n")
    web.send(1, b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
    frames, expected = plain()
    return web.frames + frames, expected


def sequence_wrap():
    c = Conversation(client_isn=2**32 - 30)
    c.handshake()
    c.send(0, A)
    c.send(0, B, pieces=3)
    c.send(0, C)
    return c.frames, [(caption(c), False, [(0, A, True, ""), (0, B, True, ""), (0, C, True, "")])]


CASES = {
    "ethernet": (plain, 1),
    "vlan": (lambda: plain(link=lambda p: Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02") / Dot1Q(vlan=5) / p), 1),
    "linux_cooked": (lambda: plain(link=lambda p: CookedLinux(proto=0x86DD if IPv6 in p else 0x0800) / p), 113),
    "raw_ip": (lambda: plain(link=lambda p: p), 101),
    "bsd_loopback": (lambda: plain(link=lambda p: Loopback(type=2) / p), 0),
    "ipv6": (lambda: plain(v6=True), 1),
    "out_of_order": (out_of_order, 1),
    "retransmission_same": (lambda: retransmission(False), 1),
    "retransmission_different": (lambda: retransmission(True), 1),
    "overlap": (overlap, 1),
    "lost_segment": (lost_segment, 1),
    "mid_stream": (mid_stream, 1),
    "ip_fragments": (ip_fragments, 1),
    "ipv6_fragments": (ipv6_fragments, 1),
    "five_segments": (five_segments, 1),
    "twenty_in_one": (twenty_in_one, 1),
    "cut_at_end": (cut_at_end, 1),
    "not_qarno_then_qarno": (not_qarno_then_qarno, 1),
    "sequence_wrap": (sequence_wrap, 1),
}


def read_rows(dump, path):
    out = subprocess.run([dump, path], capture_output=True, text=True, timeout=60)
    tabs, closed, problems = {}, set(), []
    order = []
    for line in out.stdout.splitlines():
        if line.startswith("closed "):
            closed.add(line.split()[1])
        elif line.startswith("problem: ") or line.startswith("error: "):
            problems.append(line)
        else:
            conn, cap, direction, whole, hexbytes, note = line.split("\t")
            if conn not in tabs:
                tabs[conn] = (cap, [])
                order.append(conn)
            tabs[conn][1].append((int(direction), bytes.fromhex(hexbytes), whole == "whole", note))
    return [(tabs[c][0], c in closed, tabs[c][1]) for c in order], problems, out.returncode


def main():
    dump = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, (make, linktype) in CASES.items():
            frames, expected = make()
            path = os.path.join(work, name + ".pcap")
            wrpcap(path, frames, linktype=linktype)
            got, problems, status = read_rows(dump, path)
            ok = status == 0 and len(got) == len(expected) and not problems
            for (cap, closed, rows), (ecap, eclosed, erows) in zip(got, expected):
                ok = ok and cap == ecap and closed == eclosed and len(rows) == len(erows)
                for (d, b, w, note), (ed, eb, ew, enote) in zip(rows, erows):
                    ok = ok and d == ed and b == eb and w == ew and enote in note
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                failures += 1
                print("  expected:", expected)
                print("  got:     ", got, problems, status)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
