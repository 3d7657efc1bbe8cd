"""Holds the results of calls_dump on Windows against those on Linux:

    compare_calls.py <Linux calls_dump> <runner...> <calls_dump.exe>

Every result must be the same to the bit, but for calls that pass through
log, sin, cos or tan, whose results on the two platforms differ in the last
bit for some arguments: there each element may differ by at most 16 ulp, and
the count that differ, of how many, and by how much is printed."""
import struct
import subprocess
import sys

LIMIT = 16


def run(command):
    out = subprocess.run(command, stdout=subprocess.PIPE, check=False)
    if out.returncode == 77:
        sys.exit(77)
    if out.returncode:
        sys.exit(f"FAILED: {' '.join(command)} exited with {out.returncode}")
    return out.stdout.decode().splitlines()


def doubles(field):
    data = bytes.fromhex(field)
    return struct.unpack(f"<{len(data) // 8}q", data)


def main():
    linux, windows = run([sys.argv[1]]), run(sys.argv[2:])
    if len(linux) != len(windows):
        sys.exit(f"FAILED: {len(linux)} calls on Linux, {len(windows)} on Windows")
    failed = False
    for a, b in zip(linux, windows):
        tag, call = a.split(":")[0].split(" ", 1)
        if a == b:
            print(f"same bits  {call}")
            continue
        fields_a, fields_b = a.split(), b.split()
        platform_maths = bool({"log", "sin", "cos", "tan"} & set(tag.split(",")))
        shape_same = len(fields_a) == len(fields_b) and all(
            x == y for x, y in zip(fields_a, fields_b) if len(x) != len(y) or len(x) % 16)
        if not (platform_maths and shape_same):
            print(f"FAILED: {call} differs:\n  Linux   {a[:200]}\n  Windows {b[:200]}")
            failed = True
            continue
        differ, worst, elements = 0, 0, 0
        for x, y in zip(fields_a, fields_b):
            if x != y:
                for p, q in zip(doubles(x), doubles(y)):
                    elements += 1
                    if p != q:
                        differ, worst = differ + 1, max(worst, abs(p - q))
        print(f"{differ} of {elements} elements differ by at most {worst} ulp  {call}  (through {tag})")
        if worst > LIMIT:
            print(f"FAILED: {call}: beyond {LIMIT} ulp")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
