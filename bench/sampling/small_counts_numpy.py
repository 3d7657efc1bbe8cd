"""numpy's side of the small-count benchmark (small_counts_side.m): one line
"<case> <ns>" per case, the median time of one whole call over CALLS calls, in
nanoseconds per element of p (per column for multinomial): binomial(n, p)
with a new p for every element (4e6 of them, uniform on (0, 1)), n = 1, 2,
5, 9, and multinomial(1, P) and multinomial(10, P) for P of 20 x 200000 and
3 x 1e6 (columns uniform and normalised)."""
import statistics
import sys
import time

import numpy as np


def median_time(f, calls):
    t = []
    for _ in range(calls):
        s = time.perf_counter()
        f()
        t.append(time.perf_counter() - s)
    return statistics.median(t)


def main(calls):
    rng = np.random.default_rng(2027)
    N = 4_000_000
    p = rng.random(N)
    for n in (1, 2, 5, 9):
        print(f"successdraw(p,{n}) {median_time(lambda: rng.binomial(n, p), calls) / N * 1e9:.3f}")
    for K, M in ((20, 200000), (3, 1000000)):
        P = rng.random((M, K))
        P /= P.sum(axis=1, keepdims=True)
        for n in (1, 10):
            t = median_time(lambda: rng.multinomial(n, P), calls)
            print(f"urncounts(P,{n})_{K}x{M} {t / M * 1e9:.3f}")


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 5)
