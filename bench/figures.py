#!/usr/bin/env python3
"""The figures of one `make bench` run, from build/bench/ratios.tsv (benchmark,
call, peer, regime, ratio: one RATIO line of a benchmark per row): the data of
the chart that chart.gp draws, and the README's figures section, rewritten
between its markers.

    figures.py RATIOS CHART_DATA README
"""
import platform
import re
import subprocess
import sys

REGIMES = ("reused", "fresh", "compute")
FLOOR = "host floor"


def read_ratios(path):
    rows = {}  # (benchmark, call, peer) -> {regime: ratio}, in the order of the run
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            bench, call, peer, regime, ratio = fields
            try:
                value = float(ratio)
            except ValueError:
                continue
            rows.setdefault((bench, call, peer), {})[regime] = value
    return rows


def write_chart_data(rows, path):
    """One line per call and peer, the host floors left out: its position from
    the top, its label, and its ratio in each regime (NaN where not measured)."""
    drawn = [(key, r) for key, r in rows.items() if not key[2].startswith(FLOOR)]
    with open(path, "w") as f:
        for i, ((bench, call, peer), r) in enumerate(drawn):
            label = f"{call}  vs  {peer}".replace("\\", "\\\\").replace('"', "'")  # as gnuplot reads it
            values = "\t".join(f"{r[g]:.6g}" if g in r else "NaN" for g in REGIMES)
            f.write(f'{len(drawn) - i}\t"{label}"\t{values}\n')
    return len(drawn)


def machine():
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")),
                 platform.processor() or "unknown processor")
    try:
        octave = subprocess.run(["octave-cli", "--norc", "--quiet", "--eval", "disp(version)"], capture_output=True,
                                text=True, timeout=60).stdout.strip().splitlines()[0]
    except (OSError, IndexError, subprocess.SubprocessError):
        octave = "?"
    return f"{model}, Octave {octave}"


def cell(r, regime):
    return f"{r[regime]:.3g}" if regime in r else ""


def section(rows):
    lines = [
        f"Measured with `make bench` ({machine()}; a shared virtual machine, where figures move by 10-30% from",
        "run to run). Every figure is our time over the peer's time in the same run: below 1 the toolbox is",
        "faster. Regimes: *reused*, whole calls at memory that the host reuses from the call before, as in a",
        "user's loop (in `bench/wholecall` ours and the peer's alternate, and the figure is the median of nine",
        "pairs' ratios; the older benchmarks take the best of a few runs of each side); *fresh*, whole calls",
        "whose large blocks come fresh from the kernel, so that every page is faulted in; *compute*, the",
        "library loops alone on preallocated buffers. A *host floor* is what Octave itself pays to make a",
        "result of that size and class (or, for `valuetally`, to read x once with `sum`): no command can be",
        "much faster than it. `accumarray(x, 1)` keeps the index it makes of x with x, so that calls on the",
        "same x find it made; `x new to it` is the peer on a copy of x made before each call, as in a loop",
        "over new data.",
        "",
        "![Every ratio of `make bench` against its peer, 1 being the peer's time](bench/figures.png)",
        "",
        "| call | peer | reused | fresh | compute |",
        "| --- | --- | --- | --- | --- |",
    ]
    for (bench, call, peer), r in rows.items():
        lines.append(f"| `{call}` | {peer} | {cell(r, 'reused')} | {cell(r, 'fresh')} | {cell(r, 'compute')} |")
    return "\n".join(lines)


def write_readme(rows, path):
    text = open(path).read()
    begin, end = "<!-- figures -->", "<!-- /figures -->"
    if begin not in text or end not in text:
        sys.exit(f"figures.py: {path} has no {begin} ... {end} section")
    pattern = re.compile(re.escape(begin) + r".*?" + re.escape(end), re.S)
    text = pattern.sub(lambda _: f"{begin}\n{section(rows)}\n{end}", text, count=1)
    open(path, "w").write(text)


def main():
    ratios, chart_data, readme = sys.argv[1:4]
    rows = read_ratios(ratios)
    if not rows:
        sys.exit(f"figures.py: no ratios in {ratios}")
    n = write_chart_data(rows, chart_data)
    write_readme(rows, readme)
    print(n)


if __name__ == "__main__":
    main()
