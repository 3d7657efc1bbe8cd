"""numpy's side of the sampling benchmark: at every point of points.txt, one
line "<kind> <first> <second> <fresh ns> <reused ns>", nanoseconds per draw
(per count vector for multinomial) of one whole call: the first call at the
point (its result in fresh pages) and the median of the calls after it."""
import statistics
import sys
import time

import numpy as np

REUSED_CALLS = 7


def times(f):
    t = time.perf_counter()
    f()
    fresh = time.perf_counter() - t
    reused = []
    for _ in range(REUSED_CALLS):
        t = time.perf_counter()
        f()
        reused.append(time.perf_counter() - t)
    return fresh, statistics.median(reused)


def values(rng, point, draws, whole=False):
    """A scalar, or one value per draw uniform in "lo:hi"."""
    if ":" not in point:
        v = float(point)
        return int(v) if whole else v
    lo, hi = (float(x) for x in point.split(":"))
    v = lo + (hi - lo) * rng.random(draws)
    return np.rint(v).astype(np.int64) if whole else v


def main(points_file):
    rng = np.random.default_rng(2026)
    for line in open(points_file):
        line = line.split("#")[0].split()
        if not line:
            continue
        kind, first, second, draws = line[0], line[1], line[2], int(float(line[3]))
        if kind == "binomial":
            n = values(rng, first, draws, whole=True)
            p = values(rng, second, draws)
            f = lambda: rng.binomial(n, p, size=draws)
        elif kind == "gamma":
            a = values(rng, first, draws)
            f = lambda: rng.standard_gamma(a, size=draws)
        elif kind == "multinomial":
            n, K = int(float(first)), int(second)
            p = np.arange(1, K + 1) / (K * (K + 1) / 2)
            f = lambda: rng.multinomial(n, p, size=draws)
        else:
            raise SystemExit(f"unknown kind {kind}")
        fresh, reused = times(f)
        print(f"{kind} {first} {second} {fresh / draws * 1e9:.2f} {reused / draws * 1e9:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
