#!/usr/bin/env python3
"""Prints the table of the four-lane logarithm in special.cpp (kLn2Hi .. kLogCells).

Cell i holds the arguments z in [0.6855, 1.3711) whose bits minus kLogOffset
have i in bits 45..51; invc is the double nearest 1 / (the cell's midpoint) (1
for the cell of 1), and logc = -log(invc), from 60 decimal digits, is split into
logc_hi, the multiple of 2^-42 nearest it (so that k log 2 + logc_hi is exact
with the 42-bit kLn2Hi), and logc_lo, the double nearest the rest. A cell's
three numbers share one row of 32 bytes."""
import decimal
import struct
from fractions import Fraction

decimal.getcontext().prec = 60
OFFSET = 0x3FE5F00000000000


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def split42(v):
    """v as the multiple of 2^-42 nearest it and the double nearest the rest."""
    hi = Fraction(round(Fraction(v) * 2**42), 2**42)
    rest = v - decimal.Decimal(hi.numerator) / decimal.Decimal(hi.denominator)
    return float(hi), float(rest)


rows = []
for i in range(128):
    lo = Fraction(from_bits(OFFSET + (i << 45)))
    hi = Fraction(from_bits(OFFSET + ((i + 1) << 45)))
    invc = 1.0 if lo <= 1 < hi else float(1 / ((lo + hi) / 2))
    rows.append((invc, *split42(-decimal.Decimal(invc).ln())))

ln2_hi, ln2_lo = split42(decimal.Decimal(2).ln())
print(f"constexpr double kLn2Hi = {ln2_hi.hex()};  // a multiple of 2^-42: k * kLn2Hi is exact")
print(f"constexpr double kLn2Lo = {ln2_lo.hex()};")
print("alignas(32) constexpr double kLogCells[128][4] = {  // invc, logc_hi, logc_lo, 0")
for r in rows:
    print(f"    {{{r[0].hex()}, {r[1].hex()}, {r[2].hex()}, 0}},")
print("};")
