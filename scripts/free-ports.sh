#!/bin/sh
# Prints the first of <count> consecutive ports on 127.0.0.1 that are free now, searched from
# <from> up to 48000 in steps of <count>; prints nothing when none are.
# Usage: scripts/free-ports.sh <count> <from>
set -eu
python3 - "$1" "$2" <<'PY'
import socket, sys
count, start = int(sys.argv[1]), int(sys.argv[2])
for base in range(start, 48000, count):
    held = []
    try:
        for port in range(base, base + count):
            s = socket.socket()
            held.append(s)
            s.bind(("127.0.0.1", port))
        print(base)
        break
    except OSError:
        pass
    finally:
        for s in held:
            s.close()
PY
