"""numpy's side of the sampling benchmark: nanoseconds per draw at every
point of points.txt, one line per point: "<kind> <first> <second> <ns>"."""
import sys
import time

import numpy as np


def best_time(f, min_total=0.3, most=5):
    times = []
    start = time.perf_counter()
    while len(times) < most and (not times or time.perf_counter() - start < min_total):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return min(times)


def main(points_file):
    rng = np.random.default_rng(2026)
    for line in open(points_file):
        line = line.split("#")[0].split()
        if not line:
            continue
        kind, first, second, draws = line[0], line[1], line[2], int(float(line[3]))
        if kind == "binomial":
            n = int(float(first))
            if second == "uniform":
                p = rng.random(draws)
                t = best_time(lambda: rng.binomial(n, p))
            else:
                t = best_time(lambda: rng.binomial(n, float(second), size=draws))
        elif kind == "gamma":
            if first == "uniform":
                a = 10 * rng.random(draws)
                t = best_time(lambda: rng.standard_gamma(a))
            else:
                t = best_time(lambda: rng.standard_gamma(float(first), size=draws))
        elif kind == "multinomial":
            n, K = int(float(first)), int(second)
            p = np.arange(1, K + 1) / (K * (K + 1) / 2)
            t = best_time(lambda: rng.multinomial(n, p, size=draws))
        else:
            raise SystemExit(f"unknown kind {kind}")
        print(f"{kind} {first} {second} {t / draws * 1e9:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
