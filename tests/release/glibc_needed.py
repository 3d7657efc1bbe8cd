"""The newest glibc that the Linux files of the release need, read from their
symbol versions (the archive's README tells MATLAB users):

    glibc_needed.py <folder> <newest allowed, e.g. 2.29>

prints the version and the names that need it, and fails when a file needs a
newer one than allowed."""
import os
import re
import subprocess
import sys


def needed(path):
    """(library, version, symbol) of every import of a glibc or libstdc++ version."""
    out = subprocess.run(["readelf", "--dyn-syms", "--wide", path], capture_output=True, text=True, check=True).stdout
    found = []
    for m in re.finditer(r"\sUND\s+(\S+)@(GLIBC|GLIBCXX)_([0-9.]+)", out):
        found.append((m.group(2), tuple(int(x) for x in m.group(3).split(".")), m.group(1)))
    return found


def main(folder, allowed):
    allowed = tuple(int(x) for x in allowed.split("."))
    files = sorted(f for f in os.listdir(folder) if f.endswith(".mexa64") or f == "libvarigen.so")
    imports = [(f, *entry) for f in files for entry in needed(os.path.join(folder, f))]
    glibc = max((v for _, lib, v, _ in imports if lib == "GLIBC"), default=(0,))
    names = sorted({s for _, lib, v, s in imports if lib == "GLIBC" and v == glibc})
    print(f"{len(files)} Linux files need glibc {'.'.join(map(str, glibc))} ({', '.join(names)})")
    if glibc > allowed:
        print(f"FAILED: newer than glibc {'.'.join(map(str, allowed))}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
