"""The binary interface of the macOS modules and of libvarigen.dylib, read
from the Mach-O files with our own reader (macho.py): file type and
processor, exports, imports and the library each binds to, the libraries and
run paths the loader is told of, the two values the version query writes,
read from its machine code, and the unwind records of __eh_frame, each of
which must cover a function of __text (a debugger or crash reporter unwinds
by them; ld64.lld before LLVM 15 placed them at other functions).

    check_macho.py <maci64 dir> <stand-in dir> <stub dir> <system stub dir> <host dir> <llvm-objdump>

The stubs of the host's libraries are also held against the stand-in host's
own libraries, so that they list no name the host does not offer.
"""
import os
import bisect
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import macho  # noqa: E402

maci64_dir, standin_dir, stub_dir, system_dir, host_dir, objdump = sys.argv[1:7]
failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED:", what)


SAMPLING = {"successdraw", "urncounts", "shapedraw", "drawstate"}
SOLVES = {"fwdsubst", "backsubst"}
# The modules that compile in the special-function library, whose processor
# model is filled in when the image loads, as the compiler's runtime does it.
SPECIAL = {"logfact", "trigamma", "tetragamma", "successdraw", "urncounts", "shapedraw", "drawstate"}
SIZED = ["mxGetNumberOfDimensions", "mxGetDimensions", "mxGetIr", "mxGetJc", "mxGetNzmax", "mxCreateDoubleMatrix",
         "mxCreateNumericMatrix", "mxCreateNumericArray", "mxCreateSparse", "mxCreateSparseLogicalMatrix",
         "mxCreateLogicalArray", "mxCreateCharArray", "mxCreateCellArray", "mxCreateStructArray", "mxGetCell",
         "mxSetCell", "mxGetField", "mxSetField", "mxSetDimensions", "mxSetM", "mxSetN"]

stubs = {}
for name in ["libmx", "libmex", "libmat", "libmwblas", "libvarigen"]:
    install, symbols = macho.tbd_exports(os.path.join(stub_dir, name + ".tbd"))
    stubs[install] = symbols
for name in ["libSystem", "libc++"]:
    install, symbols = macho.tbd_exports(os.path.join(system_dir, name + ".tbd"))
    stubs[install] = symbols
MX, MEX, BLAS, VARIGEN = "@rpath/libmx.dylib", "@rpath/libmex.dylib", "@rpath/libmwblas.dylib", "@rpath/libvarigen.dylib"
SYSTEM = "/usr/lib/libSystem.B.dylib"
CXX = "/usr/lib/libc++.1.dylib"  # guards of function-local statics, where a module has them


def version_stores(path):
    """The immediates that _mexfilerequiredapiversion stores through its two
    pointer arguments, and every instruction of its body."""
    out = subprocess.run([objdump, "-d", "--no-show-raw-insn", "--disassemble-symbols=_mexfilerequiredapiversion",
                          path], capture_output=True, text=True, check=True).stdout
    body = [line.split("\t", 1)[-1].split("##")[0].strip() for line in out.splitlines()
            if re.match(r"\s+[0-9a-f]+:", line)]
    body = body[:next((i + 1 for i, ins in enumerate(body) if ins.startswith("ret")), len(body))]
    stores = {}
    for ins in body:
        m = re.match(r"movl\s+\$(0x[0-9a-f]+|\d+),\s+\((%rdi|%rsi)\)$", ins)
        if m:
            stores[m.group(2)] = int(m.group(1), 0)
    return stores, body


def misplaced_fdes(fdes, starts, text_end):
    """The FDE ranges that do not start at a function or reach past its end."""
    wrong = []
    for begin, end in fdes:
        k = bisect.bisect_left(starts, begin)
        following = starts[k + 1] if k + 1 < len(starts) else text_end
        if k == len(starts) or starts[k] != begin or not begin < end <= following:
            wrong.append((begin, end))
    return wrong


def check_fdes(name, m):
    text_addr, _, text_size = m.section_at[("__TEXT", "__text")]
    wrong = misplaced_fdes(m.eh_frame_fdes(), m.function_starts, text_addr + text_size)
    check(not wrong, f"{name}: FDEs of __eh_frame that cover no function of __text: "
                     + ", ".join(f"{b:#x}-{e:#x}" for b, e in wrong))


# The unwind reader on a made-up __eh_frame at 0x1000: a CIE whose FDEs hold
# pc-relative 4-byte pointers, an FDE of the function at 0x2000 (to 0x2040) and
# one that claims 0x2010-0x2030, inside it.
def _record(body):
    return struct.pack("<I", len(body)) + body


_cie = _record(struct.pack("<I", 0) + b"\x01zR\0\x01\x78\x10\x01\x1b")
_fde1_at, _fde2_at = len(_cie), len(_cie) + 16
_made_up = (_cie + _record(struct.pack("<Iii", _fde1_at + 4, 0x2000 - (0x1000 + _fde1_at + 8), 0x40))
            + _record(struct.pack("<Iii", _fde2_at + 4, 0x2010 - (0x1000 + _fde2_at + 8), 0x20)) + b"\0" * 4)
_fdes = macho.eh_frame_fdes(_made_up, 0x1000)
check(_fdes == [(0x2000, 0x2040), (0x2010, 0x2030)], f"the unwind reader reads the made-up table as {_fdes}")
check(misplaced_fdes(_fdes, [0x2000, 0x2040], 0x2100) == [(0x2010, 0x2030)],
      "the unwind check finds the made-up FDE that starts inside a function")

commands = sorted(f[:-len(".mexa64")] for f in os.listdir(standin_dir) if f.endswith(".mexa64"))
check(len(commands) == 15, f"the stand-in build has fifteen modules (found {len(commands)})")

for command in commands:
    path = os.path.join(maci64_dir, command + ".mexmaci64")
    if not os.path.exists(path):
        check(False, f"{command}: {path} is missing")
        continue
    m = macho.MachO(path)
    check(m.filetype == macho.MH_BUNDLE, f"{command}: a bundle (file type {m.filetype})")
    check(m.cputype == macho.CPU_TYPE_X86_64, f"{command}: for x86-64 (cpu type {m.cputype:#x})")
    check(m.min_macos == (10, 9, 0), f"{command}: for macOS 10.9 or later ({m.min_macos})")
    check(m.exports == {"_mexFunction", "_mexfilerequiredapiversion"}, f"{command}: exports {sorted(m.exports)}")
    initializers = {s for s in m.sections if s[1] in ("__mod_init_func", "__mod_term_func", "__init_offsets")}
    check(not initializers or command in SPECIAL, f"{command}: runs code at load or unload ({sorted(initializers)})")

    expected = [MX, MEX] + ([BLAS] if command in SOLVES else []) + ([VARIGEN] if command in SAMPLING else [])
    if CXX in m.imports.values():
        expected.append(CXX)
    check(sorted(m.libraries) == sorted(expected + [SYSTEM]), f"{command}: loads {m.libraries}")
    check(m.rpaths == (["@loader_path"] if command in SAMPLING else []), f"{command}: run paths {m.rpaths}")
    check(any(lib == MX for lib in m.imports.values()) and any(lib == MEX for lib in m.imports.values()),
          f"{command}: imports from libmx and libmex")
    for symbol, library in sorted(m.imports.items()):
        check(library in stubs and symbol in stubs[library],
              f"{command}: imports {symbol} from {library}, which does not list it")
    names = {s[1:] for s in m.imports}
    for plain in SIZED:
        check(plain not in names, f"{command}: imports the plain {plain}, not its _730 form")
    check("mxGetDimensions_700" not in names, f"{command}: imports the 32-bit mxGetDimensions_700")

    stores, body = version_stores(path)
    second = 0 if command == "pairstore" else 0x07300000
    check(stores == {"%rdi": 131450, "%rsi": second},
          f"{command}: the version query writes {stores}, not 131450 and {second:#x}")
    check(sum(1 for ins in body if re.search(r",\s+\(|,\s+-?\d*\(%", ins)) == 2,
          f"{command}: the version query writes nothing but its two values: {body}")
    check_fdes(command, m)

for library in ["mx", "mex", "mat"]:
    out = subprocess.run(["nm", "-D", "--defined-only", os.path.join(host_dir, f"lib{library}.so")],
                         capture_output=True, text=True, check=True).stdout
    offered = {"_" + line.split()[-1] for line in out.splitlines() if line.split()}
    missing = stubs[f"@rpath/lib{library}.dylib"] - offered
    check(not missing, f"lib{library}.tbd lists names the stand-in host does not offer: {sorted(missing)}")

varigen = macho.MachO(os.path.join(maci64_dir, "libvarigen.dylib"))
check(varigen.filetype == macho.MH_DYLIB, f"libvarigen: a dylib (file type {varigen.filetype})")
check(varigen.cputype == macho.CPU_TYPE_X86_64, "libvarigen: for x86-64")
check(varigen.install_name == VARIGEN, f"libvarigen: install name {varigen.install_name}")
check(varigen.exports == stubs[VARIGEN], f"libvarigen: exports {sorted(varigen.exports)}, its stub lists {sorted(stubs[VARIGEN])}")
for symbol, library in sorted(varigen.imports.items()):
    check(library in stubs and symbol in stubs[library], f"libvarigen: imports {symbol} from {library}")
check_fdes("libvarigen", varigen)

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
