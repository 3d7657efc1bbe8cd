"""A small reader of 64-bit Mach-O files: the header, the sections, the
libraries and run paths the load commands name, the external symbols of the
symbol table, each import with the library it binds to, the function starts
and the unwind records (FDEs) of __eh_frame."""
import struct

MH_MAGIC_64 = 0xFEEDFACF
CPU_TYPE_X86_64 = 0x01000007
MH_DYLIB, MH_BUNDLE = 6, 8
LC_SEGMENT_64, LC_SYMTAB, LC_ID_DYLIB, LC_LOAD_DYLIB = 0x19, 0x2, 0xD, 0xC
LC_REQ_DYLD = 0x80000000
LC_RPATH = 0x1C | LC_REQ_DYLD
LC_VERSION_MIN_MACOSX, LC_BUILD_VERSION = 0x24, 0x32
LC_FUNCTION_STARTS = 0x26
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
        self.section_at = {}  # (segment, section) -> (address, file offset, size)
        self.text_vmaddr = None
        self.function_starts = []  # addresses, ascending
        self.exports = set()
        self.imports = {}  # symbol -> library it binds to
        symtab = function_starts = None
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
                    key = (seg.rstrip(b"\0").decode(), sect.rstrip(b"\0").decode())
                    self.sections.add(key)
                    self.section_at[key] = (addr, offset, extent)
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
            elif cmd == LC_FUNCTION_STARTS:
                function_starts = struct.unpack_from("<II", self.data, at + 8)
            at += size
        if symtab:
            self._read_symbols(*symtab)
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


def _uleb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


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
