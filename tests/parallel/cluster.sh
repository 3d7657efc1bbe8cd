#!/usr/bin/env bash
# cluster.sh OCTAVE MODULES: the same draws on a cluster of three Octave
# servers on this machine, each in a network namespace of its own
# (netns_cluster.sh). The client runs cluster_job.m: first the 24 tasks, which
# must give the bits of one process, then slow tasks during which the last
# server is stopped (every process of its namespace killed), which must end in
# an error and no result (nor hang), then the 24 tasks again on the servers
# left, with the same bits. Everything it made goes when
# it ends, however it ends (trap). Exits 77 with one line when it cannot run
# here.
set -u
octave=$1
modules=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/netns_cluster.sh"

if cluster_cannot "$octave"; then
  echo "SKIPPED: parallel cluster: $cluster_why"
  exit 77
fi
trap cluster_down EXIT
trap 'exit 1' INT TERM HUP
cluster_up "$octave" 3 || { echo "FAILED: no cluster"; exit 1; }

job() {  # job MODE SERVER...
  local mode=$1 hosts
  shift
  hosts=$*
  cluster_client "$octave" --norc --no-history --quiet --eval \
    "addpath ('$here'); cluster_job ('$mode', '$modules', strsplit ('${hosts// /,}', ','), '$cluster_tmp/started')"
}

status=0
job same $cluster_servers || status=1
last=${cluster_servers##* }
job stop $cluster_servers &
client=$!
for _ in $(seq 300); do [ -e "$cluster_tmp/started" ] && break; sleep 0.1; done
sleep 2
cluster_stop "$last"
wait $client || status=1
job same ${cluster_servers% *} || status=1
exit $status
