#!/usr/bin/python3
"""Times numpy's Generator.binomial and Generator.standard_gamma (PCG64) at the
points of varigen_bench, and prints every ratio of the run, read from the
benchmark's JSON output: ours over each peer's time per draw (below 1: varigen
is faster), as a table and as RATIO lines (regime "compute": varigen's
library calls in a loop; numpy's figure is one whole call of DRAWS draws, its
closest counterpart).

usage: compare.py <varigen_bench JSON output>
"""
import json
import sys
import time

import numpy as np

P = 0.3
DRAWS = 2_000_000
REPEATS = 5


def ns_per_draw(draw):
    draw(1000)  # set-up and first-use costs outside the timing
    best = float("inf")
    for _ in range(REPEATS):
        start = time.perf_counter()
        draw(DRAWS)
        best = min(best, (time.perf_counter() - start) / DRAWS * 1e9)
    return best


def bench_times(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    times = {}
    for run in runs:
        if run.get("run_type", "iteration") != "iteration":
            continue
        ns = run["real_time"] * scale[run["time_unit"]]
        times[run["name"]] = min(ns, times.get(run["name"], ns))
    return times


def main():
    times = bench_times(sys.argv[1])
    rng = np.random.default_rng(1)
    varying = lambda lo, hi, size: lo + (hi - lo) * rng.random(size)
    numpy = {
        "binomial/5": lambda s: rng.binomial(5, P, size=s),
        "binomial/100": lambda s: rng.binomial(100, P, size=s),
        "binomial/1000000": lambda s: rng.binomial(10**6, P, size=s),
        "binomial/2^40": lambda s: rng.binomial(2**40, P, size=s),
        "binomial/1000000,p=0.2:0.4": lambda s: rng.binomial(10**6, varying(0.2, 0.4, s)),
        "binomial/100,p=0.2:0.4": lambda s: rng.binomial(100, varying(0.2, 0.4, s)),
        "binomial/50:150": lambda s: rng.binomial(np.rint(varying(49.5, 150.5, s) - 0.5).astype(np.int64) + 1, P),
        "gamma/0.5": lambda s: rng.standard_gamma(0.5, size=s),
        "gamma/2.5": lambda s: rng.standard_gamma(2.5, size=s),
        "gamma/100": lambda s: rng.standard_gamma(100.0, size=s),
        "gamma/2:3": lambda s: rng.standard_gamma(varying(2, 3, s)),
    }
    peers = {"gsl": "GSL gsl_ran_*", "std": "libstdc++ <random>", "numpy": "numpy Generator"}
    print("\nvarigen's time per draw over the peer's (below 1: varigen is faster), p = 0.3 unless given")
    print(f"{'point':<30} {'varigen ns':>10} {'GSL':>8} {'std':>8} {'numpy':>8}")
    lines = []
    for point, draw in numpy.items():
        ours = times.get(point.replace("/", "/varigen/", 1))
        if ours is None:
            continue
        dist, where = point.split("/", 1)
        ratio = {}
        for peer in ("gsl", "std"):
            other = times.get(f"{dist}/{peer}/{where}")
            ratio[peer] = ours / other if other else None
        ratio["numpy"] = ours / ns_per_draw(draw)
        cells = " ".join(f"{ratio[p]:8.3f}" if ratio[p] is not None else f"{'n/c':>8}" for p in ("gsl", "std", "numpy"))
        print(f"{dist + ' ' + where:<30} {ours:10.2f} {cells}")
        for peer, r in ratio.items():
            if r is not None:
                lines.append(f"RATIO\tvarigen {dist} {where}\t{peers[peer]}\tcompute\t{r:.3f}")
    print("n/c: not measured (gsl_ran_binomial takes an unsigned int count; std has no per-draw parameters here)")
    print(f"numpy {np.__version__}, Generator(PCG64), {DRAWS} draws per call, best of {REPEATS}")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
