#!/usr/bin/env bash
# cluster.sh OCTAVE MODULES: the same draws on a cluster of Octave servers.
# Makes its own network (namespaces: one for the client, one for each of
# three servers, joined by a bridge in the client's, with names in each
# namespace's /etc/netns/<ns>/hosts), starts an octave-parallel server in each
# server namespace as an unprivileged user (the server refuses root), runs
# cluster_job.m in the client's: first the 24 tasks, which must give the bits
# of one process, then slow tasks during which the last server is stopped
# (every process of its namespace killed), which must end in an error that
# names that server, and no result. Debian's octave-parallel is built without
# TLS, so the servers run without authentication; the namespaces are what
# keeps anyone else from their ports. Everything it made goes when it ends, however it ends (trap).
# Exits 77 with one line when it cannot run here.
set -u
octave=$1
modules=$2
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: parallel cluster: $*"; exit 77; }
"$octave" --norc --no-history --quiet --eval "pkg load parallel" > /dev/null 2>&1 ||
  skip "octave-parallel is not installed (make deps-dev installs it)"
server=/usr/libexec/octave-pserver
[ -x "$server" ] || server=$(command -v octave-pserver) || skip "octave-parallel has no octave-pserver here"
[ "$(id -u)" = 0 ] || skip "making network namespaces needs root"
user=$(getent passwd nobody | cut -d: -f3,4) || skip "no unprivileged user 'nobody' to run the servers"

tag=ntb$$
client=${tag}c
servers="${tag}s1 ${tag}s2 ${tag}s3"
tmp=$(mktemp -d)
made_etc_netns=0
[ -d /etc/netns ] || made_etc_netns=1

cleanup() {
  for ns in $client $servers; do
    [ -e "/run/netns/$ns" ] || continue
    pids=$(ip netns pids "$ns")
    [ -n "$pids" ] && kill -KILL $pids 2> /dev/null
    for _ in $(seq 50); do [ -z "$(ip netns pids "$ns")" ] && break; sleep 0.1; done
    ip netns del "$ns"
    rm -rf "/etc/netns/$ns"
    rm -f "/tmp/.octave-$ns.pid" /tmp/octave_error-"$ns"*.log
  done
  [ $made_etc_netns = 1 ] && rmdir /etc/netns 2> /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

ip netns add "$client" 2> /dev/null || skip "no permission to make network namespaces here"
hosts="127.0.0.1 localhost
10.231.0.1 $client"
ip -n "$client" link set lo up
ip -n "$client" link add br0 type bridge
ip -n "$client" addr add 10.231.0.1/24 dev br0
ip -n "$client" link set br0 up
i=1
for ns in $servers; do
  i=$((i + 1))
  ip netns add "$ns"
  ip -n "$client" link add "v$i" type veth peer name eth0 netns "$ns"
  ip -n "$client" link set "v$i" master br0 up
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "10.231.0.$i/24" dev eth0
  ip -n "$ns" link set eth0 up
  hosts="$hosts
10.231.0.$i $ns"
done
for ns in $client $servers; do
  mkdir -p "/etc/netns/$ns"
  printf '%s\n' "$hosts" > "/etc/netns/$ns/hosts"
done

# Each server in a namespace of its own, under its own host name (the server
# keeps its process id in /tmp/.octave-<host name>.pid), as nobody.
mkdir -p "$tmp/home"
chown "$user" "$tmp/home"
chmod 755 "$tmp"
for ns in $servers; do
  ip netns exec "$ns" unshare --uts sh -c 'hostname "$1"; shift; exec "$@"' sh "$ns" \
    setpriv --reuid="${user%:*}" --regid="${user#*:}" --clear-groups env HOME="$tmp/home" \
    "$server" --octave-binary="$(command -v "$octave")" --no-auth > /dev/null ||
    { echo "FAILED: the server in $ns did not start"; exit 1; }
done
for ns in $servers; do
  for _ in $(seq 50); do
    ip netns exec "$ns" ss -ltn | grep -q ':12502 ' && break
    sleep 0.1
  done
done

job() {  # job MODE: cluster_job.m in the client's namespace, from $tmp
  (cd "$tmp" && timeout 300 ip netns exec "$client" unshare --uts sh -c 'hostname "$1"; shift; exec "$@"' sh "$client" \
     "$octave" --norc --no-history --quiet --eval \
     "addpath ('$here'); cluster_job ('$1', '$modules', strsplit ('${servers// /,}', ','), '$tmp/started')")
}

status=0
job same || status=1
last=${servers##* }
job stop > "$tmp/stop.log" 2>&1 &
client_pid=$!
for _ in $(seq 300); do [ -e "$tmp/started" ] && break; sleep 0.1; done
sleep 2
pids=$(ip netns pids "$last")
[ -n "$pids" ] && kill -KILL $pids
wait $client_pid || status=1
cat "$tmp/stop.log"
# The client must say which server failed.
grep -q "server $last" "$tmp/stop.log" ||
  { echo "FAILED: the client's error does not name the server that stopped ($last)"; status=1; }
exit $status
