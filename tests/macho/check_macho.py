"""The binary interface of the macOS modules and of libvarigen.dylib, read
from the Mach-O files with our own reader (macho.py): file type and
processor, exports, imports and the library each binds to, the libraries and
run paths the loader is told of, and the two values the version query
writes, read from its machine code.

    check_macho.py <maci64 dir> <stand-in dir> <stub dir> <system stub dir> <host dir> [<libvarigen objects dir>]

The stubs of the host's libraries are also held against the stand-in host's
own libraries, so that they list no name the host does not offer.
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import macho  # noqa: E402

maci64_dir, standin_dir, stub_dir, system_dir, host_dir = sys.argv[1:6]
varigen_objects = sys.argv[6] if len(sys.argv) > 6 else ""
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
    objdump = shutil.which("llvm-objdump-14") or shutil.which("llvm-objdump")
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

# The draws depend on the seed and the arguments alone: libvarigen calls no
# function of the platform's maths library. While the ziggurat tables are
# still computed when the library loads, their object alone may import the
# functions they are computed with.
MATHS = {"_" + name for name in macho.maths_functions()}


def undefined_in(obj):
    nm = shutil.which("llvm-nm") or next((shutil.which(f"llvm-nm-{v}") for v in range(30, 10, -1)
                                           if shutil.which(f"llvm-nm-{v}")), None)
    out = subprocess.run([nm, "-u", "--just-symbol-name", obj], capture_output=True, text=True, check=True).stdout
    return set(out.split())


by_the_tables = set()
if varigen_objects and os.path.isdir(varigen_objects):
    for obj in sorted(os.listdir(varigen_objects)):
        if not obj.endswith(".o"):
            continue
        maths = undefined_in(os.path.join(varigen_objects, obj)) & MATHS
        if obj == "ziggurat.cpp.o":
            by_the_tables = maths
        else:
            check(not maths, f"libvarigen: {obj} imports {sorted(maths)} of the maths library")
maths_imports = {s for s in varigen.imports if s in MATHS} - by_the_tables
check(not maths_imports, f"libvarigen: imports {sorted(maths_imports)} of the maths library")

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
