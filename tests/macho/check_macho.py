"""The binary interface of the macOS modules and of libvarigen.dylib, read
from the Mach-O files with our own reader (macho.py): file type, processor
and system version, exports and imports both in the symbol table and as dyld
reads them (the export trie, the bind opcodes), the library each import binds
to, the libraries and run paths the loader is told of, that nothing runs at
load or unload, and the two values the version query writes, read from its
machine code. For arm64 also the ad hoc code signature (every page's hash
recomputed), that no x86 code came in, and that the fixed arithmetic has no
fused multiply-add. And the unwind records of __eh_frame, each of which must
cover a function of __text (a debugger or crash reporter unwinds by them;
ld64.lld before LLVM 15 placed them at other functions).

    check_macho.py <maci64 or maca64 dir> <stand-in dir> <stub dir> <system stub dir> <host dir> x86_64|arm64
                   <llvm-objdump> [<libvarigen objects dir>]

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
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "abi"))
import macho  # noqa: E402
from binary_checks import Tally, fused_multiply_adds  # noqa: E402

maci64_dir, standin_dir, stub_dir, system_dir, host_dir = sys.argv[1:6]
ARM64 = sys.argv[6:7] == ["arm64"]  # else x86_64
SUFFIX, CPU = (".mexmaca64", macho.CPU_TYPE_ARM64) if ARM64 else (".mexmaci64", macho.CPU_TYPE_X86_64)
MIN_MACOS = (11, 0, 0) if ARM64 else (10, 9, 0)
tally = Tally()
check = tally.check
OBJDUMP = sys.argv[7]  # of the toolchain that built the files (cmake/llvm.cmake)
varigen_objects = sys.argv[8] if len(sys.argv) > 8 else ""


SAMPLING = {"successdraw", "urncounts", "shapedraw", "drawstate"}
SOLVES = {"fwdsubst", "backsubst"}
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




def disassembly(path, *options):
    return subprocess.run([OBJDUMP, "-d", "--no-show-raw-insn", *options, path],
                          capture_output=True, text=True, check=True).stdout


def version_stores(path):
    """The immediates that _mexfilerequiredapiversion stores through its two
    pointer arguments (by argument: 0 the first, 1 the second), and every
    instruction of its body."""
    out = disassembly(path, "--disassemble-symbols=_mexfilerequiredapiversion")
    body = [re.sub(r"\s+", " ", line.split(":", 1)[1].split("##")[0].split("//")[0].split(";")[0].strip())
            for line in out.splitlines() if re.match(r"\s+[0-9a-f]+:", line)]
    body = body[:next((i + 1 for i, ins in enumerate(body) if ins.startswith("ret")), len(body))]
    stores = {}
    if not ARM64:
        for ins in body:
            m = re.match(r"movl \$(0x[0-9a-f]+|\d+), \((%rdi|%rsi)\)$", ins)
            if m:
                stores[["%rdi", "%rsi"].index(m.group(2))] = int(m.group(1), 0)
        return stores, body, sum(1 for ins in body if re.search(r", \(|, -?\d*\(%", ins))
    registers = {"wzr": 0}  # w registers set by mov and movk, then stored through x0 and x1
    for ins in body:
        m = re.match(r"mov w(\d+), #(0x[0-9a-f]+|\d+)$", ins)
        k = re.match(r"movk w(\d+), #(0x[0-9a-f]+|\d+), lsl #(16)$", ins)
        st = re.match(r"str (w\d+|wzr), \[x([01])\]$", ins)
        if m:
            registers["w" + m.group(1)] = int(m.group(2), 0)
        elif k:
            r = "w" + k.group(1)
            registers[r] = (registers.get(r, 0) & 0xFFFF) | int(k.group(2), 0) << 16
        elif st and st.group(1) in registers:
            stores[int(st.group(2))] = registers[st.group(1)]
    return stores, body, sum(1 for ins in body if ins.startswith("st"))


def check_loading(name, m):
    """What every file shares: dyld reads the exports and binds that the symbol
    table shows, each bound name is listed by its library's stub, nothing runs
    at load or unload; on arm64 the signature holds and no x86 code came in."""
    check(m.cputype == CPU, f"{name}: for {'arm64' if ARM64 else 'x86-64'} (cpu type {m.cputype:#x})")
    check(m.min_macos == MIN_MACOS, f"{name}: for macOS {MIN_MACOS} or later ({m.min_macos})")
    check(m.trie_exports == m.exports, f"{name}: the export trie has {sorted(m.trie_exports)}, "
                                       f"the symbol table {sorted(m.exports)}")
    check(m.binds == m.imports, f"{name}: dyld binds {m.binds}, the symbol table imports {m.imports}")
    for symbol, library in sorted((m.binds or {}).items()):
        check(library in stubs and symbol in stubs[library],
              f"{name}: binds {symbol} from {library}, which does not list it")
    initialisers = {s for s in m.sections if s[1] in ("__mod_init_func", "__mod_term_func", "__init_offsets")}
    check(not initialisers and not m.initialisers and not m.routines,
          f"{name}: runs code at load or unload ({sorted(initialisers | m.initialisers)}, routines {m.routines})")
    if ARM64:
        check(m.platform == macho.PLATFORM_MACOS, f"{name}: LC_BUILD_VERSION for macOS (platform {m.platform})")
        check(not m.code_signature_problems(), f"{name}: code signature: {m.code_signature_problems()}")
        x86 = sorted(s for s in m.symbols if re.search(r"avx|toolbox_cpu|cpu_model", s))
        check(not x86, f"{name}: x86 code {x86}")
        fused = fused_multiply_adds(disassembly(m.path))
        check(not fused, f"{name}: fused multiply-adds in {fused}")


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
    path = os.path.join(maci64_dir, command + SUFFIX)
    if not os.path.exists(path):
        check(False, f"{command}: {path} is missing")
        continue
    m = macho.MachO(path)
    check(m.filetype == macho.MH_BUNDLE, f"{command}: a bundle (file type {m.filetype})")
    check(m.exports == {"_mexFunction", "_mexfilerequiredapiversion"}, f"{command}: exports {sorted(m.exports)}")
    check_loading(command, m)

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

    stores, body, writes = version_stores(path)
    second = 0 if command == "pairstore" else 0x07300000
    check(stores == {0: 131450, 1: second},
          f"{command}: the version query writes {stores}, not 131450 and {second:#x}")
    check(writes == 2, f"{command}: the version query writes nothing but its two values: {body}")
    check_fdes(command, m)

for library in ["mx", "mex", "mat"]:
    out = subprocess.run(["nm", "-D", "--defined-only", os.path.join(host_dir, f"lib{library}.so")],
                         capture_output=True, text=True, check=True).stdout
    offered = {"_" + line.split()[-1] for line in out.splitlines() if line.split()}
    missing = stubs[f"@rpath/lib{library}.dylib"] - offered
    check(not missing, f"lib{library}.tbd lists names the stand-in host does not offer: {sorted(missing)}")

varigen = macho.MachO(os.path.join(maci64_dir, "libvarigen.dylib"))
check(varigen.filetype == macho.MH_DYLIB, f"libvarigen: a dylib (file type {varigen.filetype})")
check(varigen.install_name == VARIGEN, f"libvarigen: install name {varigen.install_name}")
check(varigen.exports == stubs[VARIGEN], f"libvarigen: exports {sorted(varigen.exports)}, its stub lists {sorted(stubs[VARIGEN])}")
for symbol, library in sorted(varigen.imports.items()):
    check(library in stubs and symbol in stubs[library], f"libvarigen: imports {symbol} from {library}")
check_loading("libvarigen", varigen)
check_fdes("libvarigen", varigen)

# The draws depend on the seed and the arguments alone: libvarigen calls no
# function of the platform's maths library, in any of its objects.
MATHS = {"_" + name for name in macho.maths_functions()}


def undefined_in(obj):
    nm = os.path.join(os.path.dirname(OBJDUMP), "llvm-nm")  # beside the toolchain's objdump
    out = subprocess.run([nm, "-u", "--just-symbol-name", obj], capture_output=True, text=True, check=True).stdout
    return set(out.split())


if varigen_objects and os.path.isdir(varigen_objects):
    for obj in sorted(os.listdir(varigen_objects)):
        if not obj.endswith(".o"):
            continue
        maths = undefined_in(os.path.join(varigen_objects, obj)) & MATHS
        check(not maths, f"libvarigen: {obj} imports {sorted(maths)} of the maths library")
maths_imports = {s for s in varigen.imports if s in MATHS}
check(not maths_imports, f"libvarigen: imports {sorted(maths_imports)} of the maths library")

print(tally.summary())
sys.exit(1 if tally.failures else 0)
