"""A small reader of 64-bit Mach-O files: the header, the sections, the
libraries and run paths the load commands name, and the external symbols of
the symbol table, each import with the library it binds to."""
import os
import struct

MH_MAGIC_64 = 0xFEEDFACF
CPU_TYPE_X86_64 = 0x01000007
MH_DYLIB, MH_BUNDLE = 6, 8
LC_SEGMENT_64, LC_SYMTAB, LC_ID_DYLIB, LC_LOAD_DYLIB = 0x19, 0x2, 0xD, 0xC
LC_REQ_DYLD = 0x80000000
LC_RPATH = 0x1C | LC_REQ_DYLD
LC_VERSION_MIN_MACOSX, LC_BUILD_VERSION = 0x24, 0x32
N_EXT, N_TYPE, N_UNDF, N_SECT = 0x01, 0x0E, 0x0, 0xE


class MachO:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        magic, self.cputype, _, self.filetype, ncmds, _, self.flags, _ = struct.unpack_from("<IiiIIIII", self.data)
        if magic != MH_MAGIC_64:
            raise ValueError(f"{path}: not a 64-bit little-endian Mach-O file")
        self.libraries = []  # names of LC_LOAD_DYLIB, in ordinal order
        self.rpaths = []
        self.install_name = None
        self.min_macos = None
        self.sections = set()  # (segment, section)
        self.exports = set()
        self.imports = {}  # symbol -> library it binds to
        symtab = None
        at = 32
        for _ in range(ncmds):
            cmd, size = struct.unpack_from("<II", self.data, at)
            if cmd == LC_SEGMENT_64:
                nsects = struct.unpack_from("<I", self.data, at + 64)[0]
                for k in range(nsects):
                    sect, seg = struct.unpack_from("<16s16s", self.data, at + 72 + 80 * k)
                    self.sections.add((seg.rstrip(b"\0").decode(), sect.rstrip(b"\0").decode()))
            elif cmd in (LC_LOAD_DYLIB, LC_ID_DYLIB):
                name = self._string(at + struct.unpack_from("<I", self.data, at + 8)[0])
                if cmd == LC_LOAD_DYLIB:
                    self.libraries.append(name)
                else:
                    self.install_name = name
            elif cmd == LC_RPATH:
                self.rpaths.append(self._string(at + struct.unpack_from("<I", self.data, at + 8)[0]))
            elif cmd == LC_VERSION_MIN_MACOSX:
                self.min_macos = self._version(struct.unpack_from("<I", self.data, at + 8)[0])
            elif cmd == LC_BUILD_VERSION:
                self.min_macos = self._version(struct.unpack_from("<I", self.data, at + 12)[0])
            elif cmd == LC_SYMTAB:
                symtab = struct.unpack_from("<IIII", self.data, at + 8)
            at += size
        if symtab:
            self._read_symbols(*symtab)

    def _string(self, at):
        return self.data[at:self.data.index(b"\0", at)].decode()

    @staticmethod
    def _version(v):
        return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)

    def _read_symbols(self, symoff, nsyms, stroff, _strsize):
        for i in range(nsyms):
            strx, n_type, _, n_desc, _ = struct.unpack_from("<IBBhQ", self.data, symoff + 16 * i)
            if not n_type & N_EXT:
                continue
            name = self._string(stroff + strx)
            if n_type & N_TYPE == N_SECT:
                self.exports.add(name)
            elif n_type & N_TYPE == N_UNDF:
                ordinal = (n_desc >> 8) & 0xFF
                library = self.libraries[ordinal - 1] if 0 < ordinal <= len(self.libraries) else None
                self.imports[name] = library


def tbd_exports(path):
    """The install name and exported symbols of a text stub (.tbd)."""
    text = open(path).read()
    install = text.split("install-name:", 1)[1].split("\n", 1)[0].strip().strip("'")
    listed = text.split("symbols:", 1)[1].split("[", 1)[1].split("]", 1)[0]
    return install, {s.strip() for s in listed.split(",") if s.strip()}


def maths_functions():
    """The names of the platform maths libraries' functions (maths_functions.txt,
    without a leading underscore), with their float and long double forms: what
    libvarigen must not import, in a Mach-O file or a PE one."""
    names = set()
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "maths_functions.txt")) as f:
        for line in f:
            line = line.split("#")[0].strip()
            for name in line.split():
                names |= {name, name + "f", name + "l"} if not name.startswith("_") else {name}
    return names

