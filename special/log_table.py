#!/usr/bin/env python3
"""Prints the table of the four-lane logarithm in special/log_table.h (kLn2Hi .. kLogOffset).

Cell i holds the arguments z in [0.6858, 1.3716) whose bits minus kLogOffset
have i in bits 44..51 (1 lies in the middle of cell 161). invc is a multiple of
2^-g for some g >= 8 (1 for the cell of 1), nearest 1 / (the cell's midpoint)
on its grid, chosen to make the largest |r| = |z invc - 1| over the cell least
among the grids where r stays a double: r is a multiple of ulp(z) 2^-g, and
below 2^53 of them in size (checked for every cell), so one FMA gives it
exactly. logc = -log(invc), from 60
decimal digits, is split into logc_hi, the multiple of 2^-42 nearest it (so
that k log 2 + logc_hi is exact with the 42-bit kLn2Hi), and logc_lo, the
double nearest the rest. A cell's three numbers share one row of 32 bytes.
Prints the largest |r| and, off the cell of 1, the largest |r| / |log z| and
the smallest |logc_hi| / |r| (the bounds the error budget in special/log_lanes.cpp uses)
as a comment after the table."""
import decimal
import math
import struct
from fractions import Fraction

decimal.getcontext().prec = 60
ONE = 0x3FF0000000000000
OFFSET = ONE - 161 * 2**44 - 2**43
CELLS = 256


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def split42(v):
    """v as the multiple of 2^-42 nearest it and the double nearest the rest."""
    hi = Fraction(round(Fraction(v) * 2**42), 2**42)
    rest = v - decimal.Decimal(hi.numerator) / decimal.Decimal(hi.denominator)
    return float(hi), float(rest)


def ulp(z):
    return Fraction(2) ** (math.frexp(z)[1] - 53)


rows = []
largest_r = Fraction(0)
r_over_log = 0.0
logc_over_r = math.inf
assert OFFSET % 2**44 == 2**43 and from_bits(OFFSET) < 1 < from_bits(OFFSET + 2**52)
for i in range(CELLS):
    lo_bits, hi_bits = OFFSET + (i << 44), OFFSET + ((i + 1) << 44)
    lo = Fraction(from_bits(lo_bits))
    top = Fraction(from_bits(hi_bits - 1))  # the cell's last double
    if lo <= 1 <= top:
        invc = Fraction(1)
    else:
        ideal = 2 / (lo + top)
        assert ulp(float(lo)) == ulp(float(top))
        fits = []  # (largest |r|, invc) for each grid 2^-g where z invc - 1 stays a double
        for g in range(8, 15):
            below = Fraction(math.floor(ideal * 2**g), 2**g)
            for c in (below, below + Fraction(1, 2**g)):
                r = max(abs(lo * c - 1), abs(top * c - 1))
                if r < (2**53 - 1) * ulp(float(lo)) / 2**g:
                    fits.append((r, c))
        r, invc = min(fits)
        # z invc - 1 is a multiple of ulp(z) times the grid, at most 2^53 - 1 of them: a double
        largest_r = max(largest_r, r)
        smallest_log = min(abs(math.log(float(lo))), abs(math.log(float(top))))
        r_over_log = max(r_over_log, float(r) / smallest_log)
        logc_over_r = min(logc_over_r, abs(math.log(float(invc))) / float(r))
    rows.append((float(invc), *split42(-decimal.Decimal(float(invc)).ln())))

ln2_hi, ln2_lo = split42(decimal.Decimal(2).ln())
print(f"constexpr double kLn2Hi = {ln2_hi.hex()};  // a multiple of 2^-42: k * kLn2Hi is exact")
print(f"constexpr double kLn2Lo = {ln2_lo.hex()};")
print(f"alignas(32) constexpr double kLogCells[{CELLS}][4] = {{  // invc, logc_hi, logc_lo, 0")
for r in rows:
    print(f"    {{{r[0].hex()}, {r[1].hex()}, {r[2].hex()}, 0}},")
print("};")
print(f"// |r| < 2^{math.log2(float(largest_r)):.3f} off the cell of 1 (2^-9 in it); there "
      f"|r| / |log z| < {r_over_log:.4f}, |logc| / |r| > {logc_over_r:.4f}")
print(f"constexpr std::uint64_t kLogOffset = {OFFSET:#018X}ULL;")
