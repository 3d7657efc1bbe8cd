"""The faults that check_macho.py's reading must see, each made in a copy of a
built arm64 module: a changed byte of code under the signature, a section
that dyld would call at load, a name that the export trie alone offers, and an
import that the bind opcodes take from another library.

    check_macho_faults.py <maca64 dir>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "abi"))
import macho  # noqa: E402
from binary_checks import Tally  # noqa: E402

module = os.path.join(sys.argv[1], "logfact.mexmaca64")
built = macho.MachO(module)
tally = Tally()


def code_changed(data):
    data[4096 + 100] ^= 0x01


def initialiser_section(data):
    header = next(at for (segment, _), at in sorted(built.section_headers.items()) if segment.startswith("__DATA"))
    flags = struct.unpack_from("<I", data, header + 64)[0]
    struct.pack_into("<I", data, header + 64, (flags & ~0xFF) | macho.S_MOD_INIT_FUNC_POINTERS)


def export_in_the_trie_alone(data):
    offset, size = built.export_trie
    at = data.index(b"Function\0", offset, offset + size)
    data[at] = ord("X")


def bound_elsewhere(data):
    offset, size = built.bind_opcodes
    ordinals = [at for at in range(offset, offset + size) if data[at] & 0xF0 == 0x10 and data[at] & 0x0F]
    data[ordinals[0]] = 0x10 | (data[ordinals[0]] & 0x0F) % len(built.libraries) + 1


CASES = [
    ("a byte of code changed", code_changed, lambda m: any("page 1 " in p for p in m.code_signature_problems())),
    ("a section that dyld calls at load", initialiser_section, lambda m: m.initialisers),
    ("a name in the export trie alone", export_in_the_trie_alone, lambda m: m.trie_exports != m.exports),
    ("an import bound to another library", bound_elsewhere, lambda m: m.binds != m.imports),
]

tally.check(not built.code_signature_problems() and not built.initialisers and built.trie_exports == built.exports
            and built.binds == built.imports, f"{module} as built passes")
out = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"check_macho_faults.{os.getpid()}")
for what, fault, seen in CASES:
    data = bytearray(built.data)
    fault(data)
    with open(out, "wb") as f:
        f.write(data)
    tally.check(seen(macho.MachO(out)), f"{what}: not seen")
os.remove(out)
print(tally.summary())
sys.exit(1 if tally.failures else 0)
