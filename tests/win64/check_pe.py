"""The Windows x64 modules of build/win64, read back with our own PE reader:

    check_pe.py <build/win64> <platform/win64>

Each <command>.mexw64 is a DLL for x86-64 that exports exactly mexFunction and
mexfilerequiredapiversion, imports only from the host's DLLs (names that the
project's .def files list) and the system's, and whose version query stores
131450 and 0x07300000 (0 for pairstore) and nothing else; libvarigen.dll
exports exactly what its .def lists and, like each of its objects, takes no
function of the platform's maths library (the draws depend on the seed and the
arguments alone). No file runs code of its own at load: what the loader calls
(the entry point, the TLS callbacks) and what the entry calls before anything
else (the constructor list and the C initialisers) is the C runtime's own
start-up alone, read by name from the file's symbol table.

    check_pe.py --load-only <file>...   the load check alone, of the files given"""
import os
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "macho"))
from macho import maths_functions  # noqa: E402

MODULES = ["aliascheck", "backsubst", "drawstate", "fwdsubst", "logfact", "opcharge", "pairstore", "refillsparse",
           "shapedraw", "successdraw", "tetragamma", "tilecopy", "trigamma", "urncounts", "valuetally"]
SAMPLING = {"drawstate", "shapedraw", "successdraw", "urncounts"}
SOLVES = {"fwdsubst", "backsubst"}
SYSTEM = {"kernel32.dll", "msvcrt.dll"}
# What mingw-w64's C runtime runs when a DLL loads: its entry, libgcc's
# registration of the unwind tables, the C runtime's own initialiser and its
# TLS callbacks. Newer toolchains (Debian unstable's) leave the registration's
# constructor unnamed, a jump to libgcc's __gcc_register_frame: a function known
# only by its section's name is named by the function it jumps to.
CRT_START = {"DllMainCRTStartup", "register_frame_ctor", "__gcc_register_frame", "pre_c_init", "__dyn_tls_init",
             "__dyn_tls_dtor"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class Pe:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path}: no MZ header")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        self.machine, sections, _, symbols, symbol_count, optional_size, self.characteristics = \
            struct.unpack_from("<HHIIIHH", d, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", d, optional)[0]
        self.entry = struct.unpack_from("<I", d, optional + 16)[0]
        self.image_base = struct.unpack_from("<Q", d, optional + 24)[0]
        count = struct.unpack_from("<I", d, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", d, optional + 112 + 8 * i) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", d, table + 40 * i)
            self.sections.append((vaddr, max(vsize, rsize), raw))
        self.symbols = self._symbols(symbols, symbol_count)

    def _symbols(self, at, count):
        """The COFF symbol table: name -> RVA, of every symbol in a section."""
        d, out, i = self.data, {}, 0
        strings = at + 18 * count
        while i < count:
            raw, value, section, _, _, aux = struct.unpack_from("<8sIhHBB", d, at + 18 * i)
            if raw[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", raw, 4)[0]
                name = d[start:d.index(b"\0", start)].decode()
            else:
                name = raw.rstrip(b"\0").decode()
            if section > 0:
                out[name] = self.sections[section - 1][0] + value
            i += 1 + aux
        return out

    def qword(self, rva):
        return struct.unpack_from("<Q", self.data, self.offset(rva))[0]

    def run_at_load(self):
        """The functions that run when the file is loaded, by name: the entry
        point, the TLS callbacks, the constructor list (-1, entries, 0) and the
        C initialisers (__xi_a to __xi_z, __xc_a to __xc_z) that the entry
        runs. None when the file has no symbol table to name them by."""
        if "__CTOR_LIST__" not in self.symbols:
            return None
        names = {}  # a function's own name before its section's (".text.startup._GLOBAL__sub_I_...")
        for name, rva in sorted(self.symbols.items(), key=lambda item: item[0].startswith(".")):
            names.setdefault(rva, name)
        called = [self.entry]
        at = self.symbols["__CTOR_LIST__"]
        if self.qword(at) != 0xFFFFFFFFFFFFFFFF:
            return None
        at += 8
        while self.qword(at):
            called.append(self.qword(at) - self.image_base)
            at += 8
        for first, last in (("__xi_a", "__xi_z"), ("__xc_a", "__xc_z")):
            if first in self.symbols and last in self.symbols:
                for slot in range(self.symbols[first] + 8, self.symbols[last], 8):
                    if self.qword(slot):
                        called.append(self.qword(slot) - self.image_base)
        rva, size = self.directories[9]
        if size:
            at = struct.unpack_from("<Q", self.data, self.offset(rva) + 24)[0] - self.image_base
            while self.qword(at):
                called.append(self.qword(at) - self.image_base)
                at += 8
        return [self._named(names, rva) for rva in called]

    def _named(self, names, rva):
        """The name of the function at rva; one known only by its section's
        name whose first instruction is a jump (jmp rel32) takes the name of
        the jump's target."""
        name = names.get(rva, f"{rva:#x}")
        code = self.data[self.offset(rva):self.offset(rva) + 5]
        if name.startswith(".") and len(code) == 5 and code[0] == 0xE9:
            target = rva + 5 + struct.unpack_from("<i", code, 1)[0]
            name = names.get(target, name)
        return name

    def offset(self, rva):
        for vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode()

    def exports(self):
        """Exported name -> RVA of its code."""
        rva, size = self.directories[0]
        if not size:
            return {}
        fields = struct.unpack_from("<IIHHIIIIIII", self.data, self.offset(rva))
        names, functions, name_rvas, ordinals = fields[7], fields[8], fields[9], fields[10]
        out = {}
        for i in range(names):
            name = self.string(struct.unpack_from("<I", self.data, self.offset(name_rvas) + 4 * i)[0])
            index = struct.unpack_from("<H", self.data, self.offset(ordinals) + 2 * i)[0]
            out[name] = struct.unpack_from("<I", self.data, self.offset(functions) + 4 * index)[0]
        return out

    def imports(self):
        """DLL name (lower case) -> set of imported names (or #ordinals)."""
        rva, size = self.directories[1]
        out = {}
        at = self.offset(rva)
        while True:
            lookup, _, _, name, first = struct.unpack_from("<IIIII", self.data, at)
            if not (lookup or name or first):
                return out
            names = out.setdefault(self.string(name).lower(), set())
            thunk = self.offset(lookup or first)
            while True:
                entry = struct.unpack_from("<Q", self.data, thunk)[0]
                if not entry:
                    break
                names.add(f"#{entry & 0xFFFF}" if entry >> 63 else self.string((entry & 0x7FFFFFFF) + 2))
                thunk += 8
            at += 20


def def_exports(path):
    """The names after EXPORTS in a .def file."""
    names, listing = set(), False
    with open(path) as f:
        for line in f:
            line = line.split(";")[0].strip()
            if line == "EXPORTS":
                listing = True
            elif listing and line:
                names.add(line.split()[0])
    return names


def version_stores(pe, rva):
    """The immediates that the version query stores through its first and
    second arguments (rcx, rdx), read from its machine code up to its ret;
    None when it does anything else."""
    code = pe.data[pe.offset(rva):pe.offset(rva) + 64]
    stores, at = {}, 0
    while at < len(code):
        if code[at] == 0xC3:
            return stores
        if code[at] == 0xC7 and code[at + 1] in (0x01, 0x02):  # movl $imm32, (%rcx) / (%rdx)
            stores["rcx" if code[at + 1] == 0x01 else "rdx"] = struct.unpack_from("<I", code, at + 2)[0]
            at += 6
        else:
            return None
    return None


def check_load(name, pe):
    called = pe.run_at_load()
    check(called is not None, f"{name}: no symbol table names what runs at load")
    if called is not None:
        own = sorted(set(called) - CRT_START)
        check(not own, f"{name}: runs at load more than the C runtime's start-up: {own}")


def main(out_dir, def_dir, objects_dir=""):
    host = {dll: def_exports(os.path.join(def_dir, dll[:-4] + ".def"))
            for dll in ("libmx.dll", "libmex.dll", "libmwblas.dll", "libvarigen.dll")}
    for command in MODULES:
        path = os.path.join(out_dir, command + ".mexw64")
        if not os.path.exists(path):
            check(False, f"{command}: {path} is missing")
            continue
        pe = Pe(path)
        check(pe.machine == 0x8664 and pe.magic == 0x20B, f"{command}: not a PE32+ image for x86-64")
        check(pe.characteristics & 0x2000, f"{command}: not a DLL")
        check_load(command, pe)
        exports = pe.exports()
        check(set(exports) == {"mexFunction", "mexfilerequiredapiversion"}, f"{command}: exports {sorted(exports)}")
        imports = pe.imports()
        allowed = SYSTEM | {"libmx.dll", "libmex.dll"} | ({"libvarigen.dll"} if command in SAMPLING else set()) | \
            ({"libmwblas.dll"} if command in SOLVES else set())
        check(set(imports) <= allowed, f"{command}: imports from {sorted(set(imports) - allowed)}")
        check("libmx.dll" in imports, f"{command}: imports nothing from libmx.dll")
        if command in SOLVES:
            check(imports.get("libmwblas.dll") == {"dtrsm_"}, f"{command}: takes {imports.get('libmwblas.dll')} from libmwblas.dll")
        for dll, names in imports.items():
            if dll in host:
                check(names <= host[dll], f"{command}: imports {sorted(names - host[dll])} that {dll[:-4]}.def does not list")
        if "mexfilerequiredapiversion" in exports:
            second = 0 if command == "pairstore" else 0x07300000
            stores = version_stores(pe, exports["mexfilerequiredapiversion"])
            check(stores == {"rcx": 131450, "rdx": second},
                  f"{command}: the version query stores {stores}, not 131450 and {second:#x} alone")
    varigen = os.path.join(out_dir, "libvarigen.dll")
    if os.path.exists(varigen):
        pe = Pe(varigen)
        check(pe.characteristics & 0x2000 and pe.machine == 0x8664, "libvarigen.dll: not an x86-64 DLL")
        check_load("libvarigen.dll", pe)
        check(set(pe.exports()) == host["libvarigen.dll"], f"libvarigen.dll: exports {sorted(pe.exports())}")
        check(set(pe.imports()) <= SYSTEM, f"libvarigen.dll: imports from {sorted(pe.imports())}")
        maths = maths_functions()
        taken = {name for names in pe.imports().values() for name in names} & maths
        check(not taken, f"libvarigen.dll: imports {sorted(taken)} of the maths library")
        # A maths function linked in statically is no import: the objects say it.
        nm = shutil.which("x86_64-w64-mingw32-nm")
        if objects_dir and nm and os.path.isdir(objects_dir):
            for obj in sorted(f for f in os.listdir(objects_dir) if f.endswith(".obj")):
                out = subprocess.run([nm, "-u", os.path.join(objects_dir, obj)], capture_output=True, text=True,
                                     check=True).stdout
                taken = {line.split()[-1] for line in out.splitlines() if line.strip()} & maths
                check(not taken, f"libvarigen: {obj} calls {sorted(taken)} of the maths library")
        else:
            check(False, f"libvarigen's objects are not in {objects_dir} (or there is no x86_64-w64-mingw32-nm)")
    else:
        check(False, f"{varigen} is missing")
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print(f"{len(MODULES)} modules and libvarigen.dll: x86-64 DLLs, two exports each, imports from "
              "libmx, libmex, libmwblas, libvarigen and the system alone, version query 131450 and 0x07300000, "
              "nothing but the C runtime's start-up at load")
    return 1 if failures else 0


def load_only(paths):
    for path in paths:
        check_load(os.path.basename(path), Pe(path))
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--load-only"]:
        sys.exit(load_only(sys.argv[2:]))
    sys.exit(main(*sys.argv[1:4]))
