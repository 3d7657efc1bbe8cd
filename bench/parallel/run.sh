#!/usr/bin/env bash
# Draws per second of one large job (throughput.m: 256 tasks, 1.28e8 draws)
# in one process and spread over 1, 2, 4 and 8 local workers (parcellfun),
# then across four octave-parallel servers on this machine, each in a network
# namespace of its own (tests/parallel/netns_cluster.sh, as root), with 1 and
# 2 workers each (netcellfun), first one task a call of a server (ChunkSize 1,
# the default), then every server's share in one call; each speed-up is over the one process of the
# same run, ways alternating in rounds (PARALLEL_ROUNDS, default 3), the
# median of the rounds. Then what each way of seeding the tasks gives
# (seed_faults.m). Writes build/bench/parallel.tsv, the chart
# bench/parallel.png (speed-up beside the ideal), the section between
# <!-- parallel --> and <!-- /parallel --> of bench/README.md, with the load
# average of the machine before and after, and seed_faults.m's table between
# <!-- seeds --> and <!-- /seeds --> of docs/parallel.md. Without octave-parallel it says so
# in one line and measures nothing; without the permission to make namespaces
# it measures the local workers alone. Run from the repository root after a
# default build; TOOLBOX_OCTAVE_DIR points at the modules of another build.
set -uo pipefail
cd "$(dirname "$0")/../.."
here=$PWD/bench/parallel
octave=octave-cli
octave_dir=${TOOLBOX_OCTAVE_DIR:-$PWD/build/octave}
rounds=${PARALLEL_ROUNDS:-3}
out=build/bench
mkdir -p "$out"
if ! "$octave" --norc --no-history --quiet --eval "pkg load parallel" > /dev/null 2>&1; then
  echo "bench/parallel: not run, octave-parallel is not installed (make deps-dev installs it)"
  exit 0
fi
status=0
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"$octave" --norc --no-history --quiet --eval "addpath ('$octave_dir', '$here'); throughput ($rounds, [1 2 4 8])" |
  tee "$out/parallel.tsv" || status=1
. tests/parallel/netns_cluster.sh
if cluster_cannot "$octave"; then
  echo "bench/parallel: no cluster: $cluster_why"
else
  trap cluster_down EXIT
  if cluster_up "$octave" 4; then
    for chunk in 1 0; do
      cluster_timeout=3600 cluster_client "$octave" --norc --no-history --quiet --eval \
        "addpath ('$octave_dir', '$here'); throughput ($rounds, [1 2], strsplit ('${cluster_servers// /,}', ','), $chunk)" |
        tee -a "$out/parallel.tsv" || status=1
    done
  else
    status=1
  fi
  cluster_down
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
echo "load average (1, 5, 15 minutes) before: $load_before; after: $load_after; $(nproc) processors"
"$octave" --norc --no-history --quiet --eval "addpath ('$octave_dir'); source ('$here/seed_faults.m')" |
  tee "$out/seed_faults.txt" || status=1

# The chart: speed-up over one process against the number of worker processes.
awk -F'\t' '$1 == "THROUGHPUT" && $2 == "local" && $3 > 0 { print $3 "\t" $5 }' "$out/parallel.tsv" > "$out/parallel_local.dat"
awk -F'\t' '$1 == "THROUGHPUT" && $2 ~ /ChunkSize 1$/ && $3 > 0 { print $3 "\t" $5 }' "$out/parallel.tsv" > "$out/parallel_chunk1.dat"
awk -F'\t' '$1 == "THROUGHPUT" && $2 ~ /its share$/ && $3 > 0 { print $3 "\t" $5 }' "$out/parallel.tsv" > "$out/parallel_share.dat"
gnuplot -e "local='$out/parallel_local.dat'; chunk1='$out/parallel_chunk1.dat'; share='$out/parallel_share.dat'; out='bench/parallel.png'" \
  "$here/speedup.gp" || status=1

# replace_section FILE NAME TEXT: the lines between <!-- NAME --> and
# <!-- /NAME --> of FILE become those of the file TEXT.
replace_section() {
  if ! grep -q "^<!-- $2 -->\$" "$1"; then
    echo "bench/parallel: $1 has no <!-- $2 --> section"; status=1; return
  fi
  awk -v text="$3" -v opening="<!-- $2 -->" -v closing="<!-- /$2 -->" '
    $0 == opening { print; while ((getline line < text) > 0) print line; skip = 1; next }
    $0 == closing { skip = 0 }
    !skip' "$1" > "$out/section.tmp" && mv "$out/section.tmp" "$1" || status=1
}

# The figures of bench/README.md, and the seeds' table of docs/parallel.md.
{
  echo "Measured with \`bash bench/parallel/run.sh\` ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
       "$(nproc) processors, Octave $("$octave" --version | sed -n '1s/.*version //p')), with the machine's load average" \
       "(other processes included) $load_before before the run and $load_after after." \
       "Medians of $rounds rounds; each speed-up is over one process of the same run."
  echo
  echo "![Speed-up over one process against the number of worker processes, beside the ideal](parallel.png)"
  echo
  echo "| where | worker processes | draws per second | speed-up | ideal |"
  echo "| --- | --- | --- | --- | --- |"
  awk -F'\t' '$1 == "THROUGHPUT" {
    printf "| %s | %s | %.3g | %.3g | %d |\n", $2, $3 == 0 ? "none (one process)" : $3, $4, $5, $3 == 0 ? 1 : $3 }' \
    "$out/parallel.tsv"
} > "$out/parallel_section.md"
replace_section bench/README.md parallel "$out/parallel_section.md"
{
  echo '```'
  cat "$out/seed_faults.txt"
  echo '```'
} > "$out/seeds_section.md"
replace_section docs/parallel.md seeds "$out/seeds_section.md"
exit $status
