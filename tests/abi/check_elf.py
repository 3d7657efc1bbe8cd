"""What the loader runs of the toolbox's ELF files, and the fixed arithmetic
of the aarch64 ones, read from the files themselves.

    check_elf.py [--objdump <objdump>] <file or folder>...

Every module (.mexa64, .mex) and libvarigen.so runs no code of its own at load
or unload: the dynamic section names no pre-initialisers, and its arrays of
initialisers and finalisers hold the C runtime's one entry each (frame_dummy,
__do_global_dtors_aux), nothing else. With --objdump, the files are
disassembled and no fused multiply-add may appear (the special functions and
varigen are built with contraction off; their steps are single roundings).
"""
import os
import re
import subprocess
import sys

from binary_checks import Tally, fused_multiply_adds

tally = Tally()
check = tally.check


def readelf(*args):
    return subprocess.run(["readelf", "--wide", *args], capture_output=True, text=True, check=True).stdout


def dynamic(path):
    """The dynamic section's tags and values, by tag name."""
    tags = {}
    for line in readelf("--dynamic", path).splitlines():
        m = re.match(r"\s*0x[0-9a-f]+\s+\((\w+)\)\s+(0x[0-9a-f]+|\d+)", line)
        if m:
            tags[m.group(1)] = int(m.group(2), 0)
    return tags


def symbols_at(path):
    """Address -> names of the file's symbols (both tables)."""
    names = {}
    for line in readelf("--syms", path).splitlines():
        f = line.split()
        if len(f) >= 8 and re.fullmatch(r"\d+:", f[0]) and f[6] != "UND":
            names.setdefault(int(f[1], 16), set()).add(f[7].split("@")[0])
    return names


def relative_targets(path):
    """Address -> the address that the loader writes there (relative relocations)."""
    targets = {}
    for line in readelf("--relocs", path).splitlines():
        f = line.split()
        if len(f) == 4 and f[2].endswith("_RELATIVE"):
            targets[int(f[0], 16)] = int(f[3], 16)
    return targets


def check_load(path):
    what = os.path.basename(path)
    tags, names = dynamic(path), symbols_at(path)
    check("PREINIT_ARRAY" not in tags, f"{what}: has pre-initialisers")
    for array, entry in [("INIT_ARRAY", "__frame_dummy_init_array_entry"),
                         ("FINI_ARRAY", "__do_global_dtors_aux_fini_array_entry")]:
        size = tags.get(array + "SZ", 0)
        at = tags.get(array)
        if size == 8 and entry in names.get(at, set()):
            check(True, "")
            continue
        targets = relative_targets(path)
        called = [sorted(names.get(targets.get(at + 8 * i), {"?"})) for i in range(size // 8)]
        check(False, f"{what}: {array} holds more than the C runtime's entry: {called}")


def check_fused(path, objdump):
    out = subprocess.run([objdump, "-d", path], capture_output=True, text=True, check=True).stdout
    found = fused_multiply_adds(out)
    check(not found, f"{os.path.basename(path)}: fused multiply-adds in {found}")


objdump = None
paths = sys.argv[1:]
if paths[:1] == ["--objdump"]:
    objdump, paths = paths[1], paths[2:]
files = []
for p in paths:
    if os.path.isdir(p):
        files += sorted(os.path.join(p, f) for f in os.listdir(p)
                        if f.endswith((".mexa64", ".mex")) or f == "libvarigen.so")
    else:
        files.append(p)
check(files, f"no module in {paths}")
for path in files:
    check_load(path)
    if objdump:
        check_fused(path, objdump)
print(f"{len(files)} files: {tally.summary()}")
sys.exit(1 if tally.failures else 0)
