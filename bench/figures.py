#!/usr/bin/env python3
"""The figures of one `make bench` run, from build/bench/ratios.tsv (benchmark,
call, peer, regime, ratio: one RATIO line of a benchmark per row): the data of
the two charts, every ratio (chart.gp) and one bar per command and regime
against its host peer (glance.gp), bench/README.md's figures section with every
ratio and the README's short table at a glance, each rewritten between its
markers. Prints the number of rows of the two charts.

    figures.py RATIOS DATA_DIR README BENCH_README
"""
import functools
import platform
import re
import subprocess
import sys

REGIMES = ("reused", "fresh", "compute")
FLOOR = "host floor"

# At a glance: each command against its peer in the host (numpy's Generator for
# the samplers, which Octave has no match for), from the benchmark that runs
# its whole calls; a figure is the median over the benchmark's cases.
GLANCE = (
    ("logfact", "polygamma", "gammaln"),
    ("trigamma", "polygamma", "psi (1, x)"),
    ("tetragamma", "polygamma", "psi (2, x)"),
    ("successdraw", "sampling", "numpy Generator.binomial"),
    ("shapedraw", "sampling", "numpy Generator.standard_gamma"),
    ("urncounts", "sampling", "numpy Generator.multinomial"),
    ("tilecopy", "wholecall", "repmat"),
    ("valuetally", "wholecall", "accumarray(x, 1)"),
    ("refillsparse", "wholecall", "sparse(i, j, v, m, n)"),
    ("fwdsubst", "trisolve", "Octave T\\b"),
)
WHOLE_CALLS = ("reused", "fresh")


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


def glance(rows):
    """Per command of GLANCE: its peer and, per regime of whole calls, the ratios
    of its cases (empty where the regime is not measured)."""
    out = []
    for command, bench, peer in GLANCE:
        cases = [r for (b, call, p), r in rows.items()
                 if b == bench and p == peer and re.match(re.escape(command) + r"\b", call)]
        if cases:
            out.append((command, peer, {g: sorted(r[g] for r in cases if g in r) for g in WHOLE_CALLS}))
    return out


def shown(peer):
    return peer.removeprefix("Octave ")  # "Octave T\b": the host's own backslash


def median(values):
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def write_glance_data(commands, path):
    """One line per command: its position from the top, its label and its
    median ratio in each regime of whole calls (NaN where not measured)."""
    with open(path, "w") as f:
        for i, (command, peer, ratios) in enumerate(commands):
            label = f"{command}  vs  {shown(peer)}".replace("\\", "\\\\")
            values = "\t".join(f"{median(ratios[g]):.3g}" if ratios[g] else "NaN" for g in WHOLE_CALLS)
            f.write(f'{len(commands) - i}\t"{label}"\t{values}\n')
    return len(commands)


def summary(values):
    if not values:
        return "not measured"
    if len(values) == 1:
        return f"{values[0]:.2g}"
    return f"{median(values):.2g} ({values[0]:.2g} to {values[-1]:.2g})"


def glance_section(commands):
    lines = [
        f"Measured with `make bench` ({machine()}; a shared virtual machine, where figures move by",
        "10-30% from run to run). Each figure is the command's time over its peer's, for the same whole",
        "call in the same run: below 1 the toolbox is faster. *Reused memory*: calls in a loop, whose",
        "memory the host hands back from the call before; *fresh pages*: every large block comes fresh",
        "from the kernel. The figure is the median of the benchmark's cases, between brackets the",
        "fastest and the slowest.",
        "",
        "![Each command's time over its host peer's, one bar per regime, 1.0 being the peer's time](bench/glance.png)",
        "",
        "| command | peer | cases | reused memory | fresh pages |",
        "| --- | --- | --- | --- | --- |",
    ]
    for command, peer, ratios in commands:
        cases = max(len(v) for v in ratios.values())
        lines.append(f"| `{command}` | `{shown(peer)}` | {cases} | {summary(ratios['reused'])} | {summary(ratios['fresh'])} |")
    return "\n".join(lines)


@functools.lru_cache(maxsize=None)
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
        "![Every ratio of `make bench` against its peer, 1 being the peer's time](figures.png)",
        "",
        "| call | peer | reused | fresh | compute |",
        "| --- | --- | --- | --- | --- |",
    ]
    for (bench, call, peer), r in rows.items():
        lines.append(f"| `{call}` | {peer} | {cell(r, 'reused')} | {cell(r, 'fresh')} | {cell(r, 'compute')} |")
    return "\n".join(lines)


def write_section(path, name, body):
    """Rewrites the section between path's <!-- name --> and <!-- /name --> markers."""
    text = open(path).read()
    begin, end = f"<!-- {name} -->", f"<!-- /{name} -->"
    if begin not in text or end not in text:
        sys.exit(f"figures.py: {path} has no {begin} ... {end} section")
    pattern = re.compile(re.escape(begin) + r".*?" + re.escape(end), re.S)
    text = pattern.sub(lambda _: f"{begin}\n{body}\n{end}", text, count=1)
    open(path, "w").write(text)


def main():
    ratios, data_dir, readme, bench_readme = sys.argv[1:5]
    rows = read_ratios(ratios)
    if not rows:
        sys.exit(f"figures.py: no ratios in {ratios}")
    commands = glance(rows)
    n = write_chart_data(rows, f"{data_dir}/chart.dat")
    m = write_glance_data(commands, f"{data_dir}/glance.dat")
    write_section(bench_readme, "figures", section(rows))
    write_section(readme, "glance", glance_section(commands))
    print(n, m)


if __name__ == "__main__":
    main()
