"""The macOS files of the release archive, read with our own Mach-O reader:

    check_mac.py <unpacked numerictoolbox/> <work folder> <check_macho.py> <stand-in dir> <stub dir>
                 <system stub dir> <host dir> <llvm-objdump> <maci64 objects of libvarigen> <maca64 objects>

libvarigen.dylib is one universal file of exactly two slices, x86-64 and
arm64, each aligned as its architecture needs (4 KiB, 16 KiB) and lying
inside the file apart from the other. Each slice is then laid beside its
platform's modules, in <work folder>/maci64 and <work folder>/maca64, and
the two folders pass check_macho.py as the maci64 and maca64 builds do: the
arm64 slice with its code signature, every page's hash recomputed."""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "macho"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "abi"))
import macho  # noqa: E402
from binary_checks import Tally  # noqa: E402

FAT_MAGIC = 0xCAFEBABE
# cpu type: the modules' flavour, the architecture's name, the slice's alignment (a power of two)
SLICES = {macho.CPU_TYPE_X86_64: ("maci64", "x86_64", 12), macho.CPU_TYPE_ARM64: ("maca64", "arm64", 14)}


def slices(data):
    """(cpu type, offset, size, alignment as a power of two) of each slice of a
    universal file; None when it is not one."""
    if len(data) < 8 or struct.unpack_from(">I", data, 0)[0] != FAT_MAGIC:
        return None
    count = struct.unpack_from(">I", data, 4)[0]
    return [struct.unpack_from(">iiIII", data, 8 + 20 * i) for i in range(count)]


def main(folder, work, checker, standin, stubs, system_stubs, host, objdump, *objects):
    tally = Tally()
    check = tally.check
    with open(os.path.join(folder, "libvarigen.dylib"), "rb") as f:
        data = f.read()
    found = slices(data)
    check(found is not None, "libvarigen.dylib is not a universal file")
    found = found or []
    check(sorted(cpu for cpu, *_ in found) == sorted(SLICES),
          f"libvarigen.dylib holds the slices {[hex(cpu) for cpu, *_ in found]}, not x86-64 and arm64 alone")
    spans = sorted((offset, offset + size) for _, _, offset, size, _ in found)
    check(all(a[1] <= b[0] for a, b in zip(spans, spans[1:])) and all(e <= len(data) for _, e in spans),
          f"the slices overlap or reach past the file's end: {spans}")
    status = 0
    for cpu, _, offset, size, align in found:
        if cpu not in SLICES:
            continue
        flavour, arch, wanted = SLICES[cpu]
        check(align == wanted and offset % (1 << wanted) == 0,
              f"the {arch} slice at {offset:#x} is aligned to 2^{align}, not to 2^{wanted}")
        place = os.path.join(work, flavour)
        shutil.rmtree(place, ignore_errors=True)
        os.makedirs(place)
        for name in os.listdir(folder):
            if name.endswith(".mex" + flavour):
                shutil.copy(os.path.join(folder, name), place)
        with open(os.path.join(place, "libvarigen.dylib"), "wb") as f:
            f.write(data[offset:offset + size])
        print(f"{arch}: the modules and the slice of libvarigen.dylib, as check_macho.py reads them")
        sys.stdout.flush()
        varigen_objects = objects[flavour == "maca64"]
        status |= subprocess.run([sys.executable, checker, place, standin, stubs, system_stubs, host, arch, objdump,
                                  varigen_objects]).returncode
    print(f"libvarigen.dylib: {tally.summary()}")
    return 1 if tally.failures or status else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
