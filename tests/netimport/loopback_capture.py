#!/usr/bin/env python3
"""Real traffic: the demo session played over TCP on 127.0.0.1 while tcpdump captures it.

A small server and client take turns: the client sends the session's even packets and the
server its odd ones, each waiting for the other's, over two connections one after the other
(the whole session, then its first ten packets). tcpdump writes what the loopback interface
carried; netimport_dump reads it back. Expected, from what was sent: two tabs in connection
order, captioned with the client's address and port, both closed; in each direction the BEXs
sent, whole and in order, and no byte lost or invented (the session's one packet that is not
a BEX comes back as rows that do not parse). With QARNOLOG_DISSECT, `qarnolog-dissect -r`
must decode the same BEXs in each direction.
Usage: loopback_capture.py NETIMPORT_DUMP DEMO [QARNOLOG_DISSECT].
Exit 77 (skipped) where tcpdump is missing or capturing is not permitted.
"""
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time


def recv_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise RuntimeError("connection closed early")
        data += chunk
    return data


def play(sock, packets, my_parity):
    for i, p in enumerate(packets):
        if i % 2 == my_parity:
            sock.sendall(p)
        else:
            if recv_exactly(sock, len(p)) != p:
                raise RuntimeError(f"packet {i} arrived changed")


def is_bex(p):
    return len(p) >= 17 and 17 + struct.unpack(">I", p[13:17])[0] == len(p)


def main():
    dump, demo = sys.argv[1], sys.argv[2]
    tcpdump = shutil.which("tcpdump") or "/usr/bin/tcpdump"
    if not os.path.exists(tcpdump):
        print("tcpdump not installed (Debian package tcpdump): skipped")
        sys.exit(77)
    lines = subprocess.run([demo, "--hex"], capture_output=True, text=True, timeout=30,
                           check=True).stdout.split()
    session = [bytes.fromhex(l) for l in lines]
    sessions = [session, session[:10]]

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(2)
    port = listener.getsockname()[1]

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "loopback.pcap")
        capture = subprocess.Popen([tcpdump, "-i", "lo", "-U", "-n", "-s", "0", "-w", path,
                                    f"tcp port {port}"], stderr=subprocess.PIPE, text=True)
        # tcpdump says "listening on lo" once it captures; without permission it exits.
        started = capture.stderr.readline()
        if "listening" not in started:
            capture.wait(timeout=10)
            print(f"capturing on the loopback interface is not permitted here: skipped "
                  f"({started.strip()})")
            sys.exit(77)

        time.sleep(0.5)  # "listening" comes a moment before the first packet is seen
        errors = []

        def serve():
            try:
                for packets in sessions:
                    conn, _ = listener.accept()
                    with conn:
                        play(conn, packets, 1)
                        if conn.recv(1) != b"":
                            raise RuntimeError("client did not close")
            except Exception as e:  # reported by the main thread
                errors.append(e)

        server = threading.Thread(target=serve)
        server.start()
        clients = []
        for packets in sessions:
            c = socket.create_connection(("127.0.0.1", port), timeout=10)
            clients.append("127.0.0.1:%d" % c.getsockname()[1])
            play(c, packets, 0)
            c.shutdown(socket.SHUT_WR)
            c.recv(1)  # the server's FIN
            c.close()
        server.join(timeout=30)
        listener.close()
        time.sleep(0.5)
        capture.send_signal(signal.SIGINT)
        capture.wait(timeout=10)
        if errors:
            print("exchange failed:", errors[0])
            sys.exit(1)

        out = subprocess.run([dump, path], capture_output=True, text=True, timeout=60)
        decoded = None
        if len(sys.argv) > 3:
            decoded = subprocess.run([sys.argv[3], "-r", path, "--json"], capture_output=True,
                                     text=True, timeout=60)
        tabs, closed, order = {}, set(), []
        for line in out.stdout.splitlines():
            if line.startswith("closed "):
                closed.add(line.split()[1])
                continue
            if line.startswith(("problem: ", "error: ")):
                print(line)
                sys.exit(1)
            conn, caption, direction, whole, hexbytes, _ = line.split("\t")
            if conn not in tabs:
                tabs[conn] = (caption, [])
                order.append(conn)
            tabs[conn][1].append((int(direction), bytes.fromhex(hexbytes), whole == "whole"))

    ok = out.returncode == 0 and len(order) == len(sessions)
    for conn, client, packets in zip(order, clients, sessions):
        caption, rows = tabs[conn]
        ok = ok and caption == client and conn in closed
        for direction in (0, 1):
            sent = [p for i, p in enumerate(packets) if i % 2 == direction]
            got = [r for r in rows if r[0] == direction]
            ok = ok and [b for d, b, w in got if w] == [p for p in sent if is_bex(p)]
            ok = ok and b"".join(b for d, b, w in got) == b"".join(sent)
            if decoded is not None:
                lines = [json.loads(l) for l in decoded.stdout.splitlines()]
                named = [l for l in lines if l["connection"] == client and
                         l["direction"] == direction and l["nodes"]]
                ok = ok and decoded.returncode == 0 and not decoded.stderr
                ok = ok and len(named) == len([p for p in sent if is_bex(p)])
    print(f"{'ok' if ok else 'FAIL'}: {len(order)} connections, "
          f"{sum(len(tabs[c][1]) for c in order)} rows for "
          f"{sum(len(s) for s in sessions)} packets sent")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
