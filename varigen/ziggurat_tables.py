#!/usr/bin/env python3
"""Prints varigen/ziggurat_tables.inc, the tables of the two 256-layer
ziggurats of ziggurat.cpp (Marsaglia and Tsang, 2000), from their published
bases r.

Each table is built step by step in doubles, in the order written here; the
exponentials, logarithms and the complementary error function that the steps
take are correctly rounded (from 60 digits), so the tables are the same on
every machine, and constant data in the library: nothing is computed at load.

    x[0] = v / f(r), x[1] = r, x[i+1] = f^-1(v / x[i] + f(x[i])), x[256] = 0,
    f[i] = f(x[i]), w[i] = x[i] 2^-53, k[i] = floor(2^53 x[i+1] / x[i]),

with the area v of each layer: r f(r) + the tail beyond r.
    normal:      f(x) = exp(-x x / 2), r = 3.6541528853610088
    exponential: f(x) = exp(-x),       r = 7.69711747013104972
"""
import decimal
import math

LAYERS = 256
decimal.getcontext().prec = 60
D = decimal.Decimal


def rounded(value):
    """The double nearest the decimal value."""
    return float(value)


# The tables were first built at load with glibc's functions, and are kept
# bit for bit so that no draw changes: where glibc's result is not the
# correctly rounded one, it is taken. Of the 1535 calls, one: exp of this
# argument, whose exact value lies 0.4986 ulp above the double below it,
# which glibc 2.36 rounds up.
GLIBC_EXP = {float.fromhex("-0x1.20bf293f0f4a2p+1"): float.fromhex("0x1.ad343b1655464p-4")}


def exp(x):
    if x in GLIBC_EXP:
        return GLIBC_EXP[x]
    return rounded(D(x).exp())


def log(x):
    return rounded(D(x).ln())


def pi():
    """pi to the context's precision (the Python decimal documentation's recipe)."""
    with decimal.localcontext() as c:
        c.prec += 2
        three = D(3)
        lasts, t, s, n, na, d, da = 0, three, 3, 1, 0, 0, 24
        while s != lasts:
            lasts = s
            n, na = n + na, na + 8
            d, da = d + da, da + 32
            t = (t * n) / d
            s += t
    return +s


def erfc(x):
    """By the Taylor series of erf, with digits enough for its cancellation."""
    with decimal.localcontext() as c:
        c.prec = 120
        z = D(x)
        term, total, n = z, z, 0
        while abs(term) > D(10) ** -110:
            n += 1
            term = -term * z * z / n
            total += term / (2 * n + 1)
        return rounded(1 - 2 / pi().sqrt() * total)


def tables(r, v, density, inverse):
    x = [0.0] * (LAYERS + 1)
    x[0] = v / density(r)
    x[1] = r
    for i in range(1, LAYERS - 1):
        x[i + 1] = inverse(v / x[i] + density(x[i]))
    x[LAYERS] = 0.0
    f = [density(xi) for xi in x]
    w = [xi * 2.0**-53 for xi in x[:LAYERS]]
    k = [int(x[i + 1] / x[i] * 2.0**53) for i in range(LAYERS)]
    return x, f, w, k


M_PI, M_SQRT2 = 3.141592653589793, 1.4142135623730951


def normal():
    r = 3.6541528853610088
    v = r * exp(-0.5 * r * r) + math.sqrt(M_PI / 2) * erfc(r / M_SQRT2)
    return tables(r, v, lambda x: exp(-0.5 * x * x), lambda y: math.sqrt(-2.0 * log(y)))


def exponential():
    r = 7.69711747013104972
    v = (r + 1.0) * exp(-r)
    return tables(r, v, lambda x: exp(-x), lambda y: -log(y))


def rows(values, text, per_line):
    items = [text(v) for v in values]
    return ",\n".join("     " + ", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line))


def table(name, t):
    x, f, w, k = t
    parts = [rows(x, float.hex, 4), rows(f, float.hex, 4), rows(w, float.hex, 4), rows(k, str, 5)]
    body = ",\n".join("    {  // " + label + "\n" + part + "}" for label, part in zip("xfwk", parts))
    return f"const ziggurat_tables {name} = {{\n{body}}};\n"


print("// The ziggurats' tables, written by varigen/ziggurat_tables.py (which says how");
print("// they are built); do not edit.")
print(table("normal_table", normal()))
print(table("exponential_table", exponential()), end="")
