#!/usr/bin/env python3
"""Prints the table of the four-lane logarithm in special.cpp (kLn2Hi .. kLogCLo).

Cell i holds the arguments z in [0.6855, 1.3711) whose bits minus kLogOffset have
i in bits 45..51; invc is the double nearest 1 / (the cell's midpoint) (1 for
the cell of 1), and logc = -log(invc) is split into the double nearest it and
the double nearest the rest, from 60 decimal digits."""
import decimal
import struct
from fractions import Fraction

decimal.getcontext().prec = 60
OFFSET = 0x3FE5F00000000000

def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]

rows = []
for i in range(128):
    lo = Fraction(from_bits(OFFSET + (i << 45)))
    hi = Fraction(from_bits(OFFSET + ((i + 1) << 45)))
    invc = 1.0 if lo <= 1 < hi else float(1 / ((lo + hi) / 2))
    logc = -decimal.Decimal(invc).ln()
    logc_hi = float(logc)
    logc_lo = float(logc - decimal.Decimal(logc_hi))
    rows.append((invc, logc_hi, logc_lo))

ln2 = decimal.Decimal(2).ln()
ln2_hi = float(Fraction(round(Fraction(ln2) * 2**42), 2**42))
ln2_lo = float(ln2 - decimal.Decimal(ln2_hi))
print(f"constexpr double kLn2Hi = {ln2_hi.hex()};  // 42 bits: k * kLn2Hi is exact")
print(f"constexpr double kLn2Lo = {ln2_lo.hex()};")
for name, col in (("kLogInvC", 0), ("kLogCHi", 1), ("kLogCLo", 2)):
    print(f"alignas(64) constexpr double {name}[128] = {{")
    for j in range(0, 128, 4):
        print("    " + ", ".join(f"{r[col].hex()}" for r in rows[j:j + 4]) + ",")
    print("};")
