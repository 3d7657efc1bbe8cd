#!/usr/bin/python3
"""Times numpy's Generator.binomial and Generator.standard_gamma (PCG64) at the
points of varigen_bench, and prints every ratio of the run: the peer's time
per draw over varigen's, read from the benchmark's JSON output.

usage: compare.py <varigen_bench JSON output>
"""
import json
import sys
import time

import numpy as np

P = 0.3
COUNTS = [("5", 5), ("100", 100), ("1000000", 10**6), ("2^40", 2**40)]
SHAPES = [("0.5", 0.5), ("2.5", 2.5), ("100", 100.0)]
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
    numpy = {}
    for name, n in COUNTS:
        numpy["binomial/" + name] = ns_per_draw(lambda size: rng.binomial(n, P, size=size))
    for name, a in SHAPES:
        numpy["gamma/" + name] = ns_per_draw(lambda size: rng.standard_gamma(a, size=size))

    print(f"\nTime per draw of the peer over varigen's (above 1: varigen is faster), p = {P}")
    print(f"{'point':<22} {'varigen ns':>10} {'GSL':>8} {'std':>8} {'numpy':>8}  goal: faster than GSL, std")
    for dist, points in (("binomial", COUNTS), ("gamma", SHAPES)):
        for name, _ in points:
            ours = times[f"{dist}/varigen/{name}"]
            ratios = []
            for peer in ("gsl", "std"):
                other = times.get(f"{dist}/{peer}/{name}")
                ratios.append(other / ours if other else None)
            ratios.append(numpy[f"{dist}/{name}"] / ours)
            cells = " ".join(f"{r:8.2f}" if r is not None else f"{'n/c':>8}" for r in ratios)
            # Goal: faster than GSL and std everywhere, and for binomial
            # draws at least twice as fast as numpy.
            met = all(r is None or r > 1 for r in ratios[:2])
            if dist == "binomial":
                met = met and ratios[2] >= 2.0
            goal = ("met" if met else "MISSED") + (" (incl. 2x numpy)" if dist == "binomial" else "")
            print(f"{dist + ' ' + name:<22} {ours:10.2f} {cells}  {goal}")
            for peer, r in zip(("GSL", "std::" + dist + "_distribution", "numpy"), ratios):
                if r is not None:
                    print(f"RATIO\tvarigen {dist} {name}\t{peer}\tcompute\t{1 / r:.4g}")
    print("n/c: not comparable (gsl_ran_binomial takes an unsigned int count)")
    print(f"numpy {np.__version__}, Generator(PCG64), {DRAWS} draws per call, best of {REPEATS}")


if __name__ == "__main__":
    main()
