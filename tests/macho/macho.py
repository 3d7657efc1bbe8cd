"""A small reader of 64-bit Mach-O files: the header, the sections, the
libraries and run paths the load commands name, and the external symbols of
the symbol table, each import with the library it binds to. Beside the symbol
table, the exports and imports as dyld reads them: the export trie, and the
bind opcodes (or the chained fixups' imports); the code signature; the
function starts and the unwind records (FDEs) of __eh_frame."""
import hashlib
import os
import struct

MH_MAGIC_64 = 0xFEEDFACF
CPU_TYPE_X86_64, CPU_TYPE_ARM64 = 0x01000007, 0x0100000C
MH_DYLIB, MH_BUNDLE = 6, 8
LC_SEGMENT_64, LC_SYMTAB, LC_ID_DYLIB, LC_LOAD_DYLIB = 0x19, 0x2, 0xD, 0xC
LC_REQ_DYLD = 0x80000000
LC_RPATH = 0x1C | LC_REQ_DYLD
LC_VERSION_MIN_MACOSX, LC_BUILD_VERSION = 0x24, 0x32
LC_ROUTINES_64, LC_CODE_SIGNATURE = 0x1A, 0x1D
LC_DYLD_INFO, LC_DYLD_INFO_ONLY = 0x22, 0x22 | LC_REQ_DYLD
LC_DYLD_EXPORTS_TRIE, LC_DYLD_CHAINED_FIXUPS = 0x33 | LC_REQ_DYLD, 0x34 | LC_REQ_DYLD
PLATFORM_MACOS = 1
LC_FUNCTION_STARTS = 0x26
N_EXT, N_TYPE, N_UNDF, N_SECT = 0x01, 0x0E, 0x0, 0xE
# Section types whose pointers or offsets dyld calls at load (or unload).
S_MOD_INIT_FUNC_POINTERS, S_MOD_TERM_FUNC_POINTERS, S_INIT_FUNC_OFFSETS = 0x9, 0xA, 0x16
INITIALISER_TYPES = {S_MOD_INIT_FUNC_POINTERS, S_MOD_TERM_FUNC_POINTERS, S_INIT_FUNC_OFFSETS}


class MachO:
    def __init__(self, path):
        self.path = path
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
        self.section_headers = {}  # (segment, section) -> offset of its header in the file
        self.section_at = {}  # (segment, section) -> (address, file offset, size)
        self.initialisers = set()  # (segment, section) of a type that dyld calls
        self.text_vmaddr = None
        self.function_starts = []  # addresses, ascending
        self.exports = set()
        self.imports = {}  # symbol -> library it binds to
        self.symbols = set()  # every name of the symbol table, local ones too
        self.platform = None
        self.routines = False  # LC_ROUTINES_64: an entry that dyld calls at load
        self.code_signature = None  # (offset, size)
        self.trie_exports = None  # names of the export trie
        self.binds = None  # symbol -> library, from the bind opcodes or the chained imports
        symtab = dyld_info = exports_trie = chained = function_starts = None
        at = 32
        for _ in range(ncmds):
            cmd, size = struct.unpack_from("<II", self.data, at)
            if cmd == LC_SEGMENT_64:
                segname, vmaddr = struct.unpack_from("<16sQ", self.data, at + 8)
                if segname.rstrip(b"\0") == b"__TEXT":
                    self.text_vmaddr = vmaddr
                nsects = struct.unpack_from("<I", self.data, at + 64)[0]
                for k in range(nsects):
                    sect, seg, addr, extent, offset = struct.unpack_from("<16s16sQQI", self.data, at + 72 + 80 * k)
                    flags = struct.unpack_from("<I", self.data, at + 72 + 80 * k + 64)[0]
                    name = (seg.rstrip(b"\0").decode(), sect.rstrip(b"\0").decode())
                    self.sections.add(name)
                    self.section_headers[name] = at + 72 + 80 * k
                    self.section_at[name] = (addr, offset, extent)
                    if flags & 0xFF in INITIALISER_TYPES:
                        self.initialisers.add(name)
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
                self.platform, minos = struct.unpack_from("<II", self.data, at + 8)
                self.min_macos = self._version(minos)
            elif cmd == LC_SYMTAB:
                symtab = struct.unpack_from("<IIII", self.data, at + 8)
            elif cmd in (LC_DYLD_INFO, LC_DYLD_INFO_ONLY):
                dyld_info = struct.unpack_from("<10I", self.data, at + 8)
            elif cmd == LC_DYLD_EXPORTS_TRIE:
                exports_trie = struct.unpack_from("<II", self.data, at + 8)
            elif cmd == LC_DYLD_CHAINED_FIXUPS:
                chained = struct.unpack_from("<II", self.data, at + 8)
            elif cmd == LC_CODE_SIGNATURE:
                self.code_signature = struct.unpack_from("<II", self.data, at + 8)
            elif cmd == LC_ROUTINES_64:
                self.routines = True
            elif cmd == LC_FUNCTION_STARTS:
                function_starts = struct.unpack_from("<II", self.data, at + 8)
            at += size
        if symtab:
            self._read_symbols(*symtab)
        if dyld_info:
            _, _, bind, bind_size, weak, weak_size, lazy, lazy_size, export, export_size = dyld_info
            self.binds = {}
            for off, size, lazy_opcodes in [(bind, bind_size, False), (weak, weak_size, False),
                                             (lazy, lazy_size, True)]:
                self._read_binds(off, size, lazy_opcodes)
            if export_size:
                exports_trie = (export, export_size)
        if chained:
            self.binds = self._chained_imports(*chained)
        self.trie_exports = self._read_trie(*exports_trie) if exports_trie else set()
        self.export_trie, self.bind_opcodes = exports_trie, dyld_info[2:4] if dyld_info else None
        if function_starts:
            offset, size = function_starts
            address, k = self.text_vmaddr, offset
            while k < offset + size:
                delta, k = _uleb(self.data, k)
                if delta == 0:
                    break
                address += delta
                self.function_starts.append(address)

    def eh_frame_fdes(self):
        """The address ranges [begin, end) of the FDEs in __eh_frame."""
        if ("__TEXT", "__eh_frame") not in self.section_at:
            return []
        addr, offset, size = self.section_at[("__TEXT", "__eh_frame")]
        return eh_frame_fdes(self.data[offset:offset + size], addr)

    def _string(self, at):
        return self.data[at:self.data.index(b"\0", at)].decode()

    @staticmethod
    def _version(v):
        return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)

    def _read_symbols(self, symoff, nsyms, stroff, _strsize):
        for i in range(nsyms):
            strx, n_type, _, n_desc, _ = struct.unpack_from("<IBBhQ", self.data, symoff + 16 * i)
            name = self._string(stroff + strx)
            self.symbols.add(name)
            if not n_type & N_EXT:
                continue
            if n_type & N_TYPE == N_SECT:
                self.exports.add(name)
            elif n_type & N_TYPE == N_UNDF:
                ordinal = (n_desc >> 8) & 0xFF
                library = self.libraries[ordinal - 1] if 0 < ordinal <= len(self.libraries) else None
                self.imports[name] = library


    # The readers of what dyld reads.

    def _library(self, ordinal):
        if 0 < ordinal <= len(self.libraries):
            return self.libraries[ordinal - 1]
        return {0: "<self>", -1: "<main executable>", -2: "<flat lookup>", -3: "<weak lookup>"}.get(ordinal)

    def _uleb(self, at, signed=False):
        return _uleb(self.data, at, signed)

    def _read_trie(self, offset, size):
        names = set()
        pending = [(0, "")]
        while pending:
            node, prefix = pending.pop()
            at = offset + node
            terminal, at = self._uleb(at)
            if terminal:
                names.add(prefix)
            at += terminal
            children = self.data[at]
            at += 1
            for _ in range(children):
                end = self.data.index(b"\0", at)
                edge = self.data[at:end].decode()
                child, at = self._uleb(end + 1)
                pending.append((child, prefix + edge))
        return names

    def _read_binds(self, offset, size, lazy):
        """The symbols that the bind opcodes bind, each with its library."""
        at, end = offset, offset + size
        ordinal, symbol = 0, None
        while at < end:
            byte = self.data[at]
            at += 1
            opcode, imm = byte & 0xF0, byte & 0x0F
            if opcode == 0x00:  # DONE: the end, or in the lazy stream the end of one entry
                if not lazy:
                    break
            elif opcode == 0x10:  # SET_DYLIB_ORDINAL_IMM
                ordinal = imm
            elif opcode == 0x20:  # SET_DYLIB_ORDINAL_ULEB
                ordinal, at = self._uleb(at)
            elif opcode == 0x30:  # SET_DYLIB_SPECIAL_IMM
                ordinal = imm - 16 if imm else 0
            elif opcode == 0x40:  # SET_SYMBOL_TRAILING_FLAGS_IMM
                stop = self.data.index(b"\0", at)
                symbol = self.data[at:stop].decode()
                at = stop + 1
            elif opcode == 0x50:  # SET_TYPE_IMM
                pass
            elif opcode == 0x60:  # SET_ADDEND_SLEB
                _, at = self._uleb(at, signed=True)
            elif opcode in (0x70, 0x80, 0xA0):  # SET_SEGMENT_AND_OFFSET, ADD_ADDR, DO_BIND_ADD_ADDR (ULEB)
                _, at = self._uleb(at)
                if opcode == 0xA0:
                    self.binds[symbol] = self._library(ordinal)
            elif opcode in (0x90, 0xB0):  # DO_BIND, DO_BIND_ADD_ADDR_IMM_SCALED
                self.binds[symbol] = self._library(ordinal)
            elif opcode == 0xC0:  # DO_BIND_ULEB_TIMES_SKIPPING_ULEB
                _, at = self._uleb(at)
                _, at = self._uleb(at)
                self.binds[symbol] = self._library(ordinal)
            else:
                raise ValueError(f"bind opcode {byte:#x} not read")

    def _chained_imports(self, offset, _size):
        """The symbols of the chained fixups' imports table, each with its library."""
        _, _, imports_at, symbols_at, count, form, _ = struct.unpack_from("<7I", self.data, offset)
        width = {1: 4, 2: 8, 3: 16}[form]
        binds = {}
        for i in range(count):
            at = offset + imports_at + width * i
            if form == 3:
                word = struct.unpack_from("<Q", self.data, at)[0]
                ordinal, name = word & 0xFFFF, word >> 32
                ordinal = ordinal - 0x10000 if ordinal >= 0xFFF0 else ordinal
            else:
                word = struct.unpack_from("<I", self.data, at)[0]
                ordinal, name = word & 0xFF, word >> 9
                ordinal = ordinal - 0x100 if ordinal >= 0xF0 else ordinal
            start = offset + symbols_at + name
            binds[self.data[start:self.data.index(b"\0", start)].decode()] = self._library(ordinal)
        return binds

    def code_signature_problems(self):
        """What is wrong with the ad hoc signature: each page of the code
        directory's hashes recomputed (SHA-256 over each 4 KiB page up to the
        signature)."""
        if not self.code_signature:
            return ["no LC_CODE_SIGNATURE"]
        offset, size = self.code_signature
        magic, _, count = struct.unpack_from(">III", self.data, offset)
        if magic != 0xFADE0CC0:
            return [f"signature magic {magic:#x}"]
        directories = []
        for i in range(count):
            kind, at = struct.unpack_from(">II", self.data, offset + 12 + 8 * i)
            if struct.unpack_from(">I", self.data, offset + at)[0] == 0xFADE0C02:
                directories.append((kind, offset + at))
        if [kind for kind, _ in directories] != [0]:
            return [f"code directories {directories}, not one in slot 0"]
        cd = directories[0][1]
        (_, _, _, flags, hash_at, _, _, slots, limit, hash_size, hash_type, _, page_log) = struct.unpack_from(
            ">IIIIIIIIIBBBB", self.data, cd)
        problems = []
        if hash_type != 2 or hash_size != 32:
            problems.append(f"hash type {hash_type} of {hash_size} bytes, not SHA-256")
        if page_log != 12:
            problems.append(f"pages of 2^{page_log} bytes, not 4 KiB")
        if not flags & 0x2:
            problems.append(f"not ad hoc (flags {flags:#x})")
        if limit != offset:
            problems.append(f"hashes cover {limit} bytes, the signature starts at {offset}")
        if slots != (limit + 4095) // 4096:
            problems.append(f"{slots} page hashes for {limit} bytes")
        for i in range(slots):
            page = self.data[4096 * i:min(4096 * (i + 1), limit)]
            recorded = self.data[cd + hash_at + 32 * i:cd + hash_at + 32 * (i + 1)]
            if hashlib.sha256(page).digest() != recorded:
                problems.append(f"page {i} does not match its hash")
        if offset + size > len(self.data):
            problems.append("the signature runs past the end of the file")
        return problems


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

def _uleb(data, at, signed=False):
    """The LEB128 number at data[at] (signed: SLEB128), and where the next item starts."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return (value - (1 << shift) if signed and byte & 0x40 else value), at


# DWARF pointer encodings: the low four bits give the form (size, signed), 0x10
# makes the value relative to its own address.
_POINTER_FORMS = {0x00: "<Q", 0x02: "<H", 0x03: "<I", 0x04: "<Q", 0x0A: "<h", 0x0B: "<i", 0x0C: "<q"}
DW_EH_PE_pcrel = 0x10


def _pointer(data, at, encoding, address):
    """The pointer of the given encoding at data[at], the field being at
    address; returns (value, next offset)."""
    form = _POINTER_FORMS[encoding & 0x0F]
    value = struct.unpack_from(form, data, at)[0]
    if encoding & 0x70 == DW_EH_PE_pcrel:
        value = (value + address) & 0xFFFFFFFFFFFFFFFF
    return value, at + struct.calcsize(form)


def eh_frame_fdes(data, addr):
    """The address ranges [begin, end) of the FDEs of an __eh_frame section's
    bytes, the section being at addr."""
    fde_encoding = {}  # CIE offset -> pointer encoding of its FDEs
    ranges = []
    at = 0
    while at + 4 <= len(data):
        length = struct.unpack_from("<I", data, at)[0]
        if length == 0:
            break
        start = at + 4
        if length == 0xFFFFFFFF:
            length = struct.unpack_from("<Q", data, start)[0]
            start += 8
        end = start + length
        cie_id = struct.unpack_from("<I", data, start)[0]
        if cie_id == 0:
            k = start + 4
            version = data[k]
            k += 1
            augmentation = data[k:data.index(b"\0", k)].decode()
            k += len(augmentation) + 1
            _, k = _uleb(data, k)  # code alignment
            _, k = _uleb(data, k)  # data alignment (its sign does not matter here)
            if version == 1:
                k += 1
            else:
                _, k = _uleb(data, k)
            encoding = 0x00
            if augmentation.startswith("z"):
                _, k = _uleb(data, k)
                for letter in augmentation[1:]:
                    if letter == "R":
                        encoding = data[k]
                        k += 1
                    elif letter == "L":
                        k += 1
                    elif letter == "P":
                        personality = data[k]
                        _, k = _pointer(data, k + 1, personality, addr + k + 1)
            fde_encoding[at] = encoding
        else:
            encoding = fde_encoding[start - cie_id]
            begin, k = _pointer(data, start + 4, encoding, addr + start + 4)
            extent, _ = _pointer(data, k, encoding & 0x0F, 0)
            ranges.append((begin, begin + extent))
        at = end
    return ranges
