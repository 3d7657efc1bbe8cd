# netns_cluster.sh: a cluster of octave-parallel servers on this machine, for
# the cluster test (cluster.sh) and benchmark (bench/parallel/run.sh); sourced
# by bash, as root.
#   cluster_up OCTAVE N   makes a network of namespaces: one for the client and
#                         one for each of N servers, joined by a bridge in the
#                         client's, the names of all in each namespace's
#                         /etc/netns/<ns>/hosts; starts a server in each server
#                         namespace, as nobody (the server refuses root), under
#                         the namespace's name as host name (the server keeps
#                         its process id in /tmp/.octave-<host name>.pid); sets
#                         cluster_servers to their names and cluster_tmp to a
#                         folder of its own that every server can read
#   cluster_client CMD... runs CMD in the client's namespace, from cluster_tmp,
#                         killed after cluster_timeout seconds (default 300)
#   cluster_stop NS       kills every process of namespace NS: its server stops
#   cluster_down          kills every process of the namespaces, removes them,
#                         their hosts files, the servers' files and cluster_tmp
# Debian's octave-parallel is built without TLS, so the servers run without
# authentication; the namespaces are what keeps anyone else from their ports.
# cluster_cannot says in cluster_why, and returns 1, when this cannot run here.
cluster_tag=ntb$$
cluster_client_ns=${cluster_tag}c
cluster_servers=
cluster_tmp=
cluster_made_etc_netns=0

cluster_cannot() {
  cluster_why=
  if ! "$1" --norc --no-history --quiet --eval "pkg load parallel" > /dev/null 2>&1; then
    cluster_why="octave-parallel is not installed (make deps-dev installs it)"
  elif ! cluster_server_binary > /dev/null; then
    cluster_why="octave-parallel has no octave-pserver here"
  elif [ "$(id -u)" != 0 ]; then
    cluster_why="making network namespaces needs root"
  elif ! getent passwd nobody > /dev/null; then
    cluster_why="no unprivileged user 'nobody' to run the servers"
  elif ! command -v ip > /dev/null || ! command -v ss > /dev/null; then
    cluster_why="iproute2 (ip, ss) is not installed"
  elif ! ip netns add "${cluster_tag}probe" 2> /dev/null; then
    cluster_why="no permission to make network namespaces here"
  elif ! ip netns exec "${cluster_tag}probe" unshare --uts true 2> /dev/null; then
    ip netns del "${cluster_tag}probe"
    cluster_why="no permission to run in a network and host-name namespace here"
  else
    ip netns del "${cluster_tag}probe"
    return 1
  fi
  return 0
}

cluster_server_binary() {
  if [ -x /usr/libexec/octave-pserver ]; then echo /usr/libexec/octave-pserver
  else command -v octave-pserver; fi
}

cluster_up() {
  local octave=$1 count=$2 hosts ns i user
  [ -d /etc/netns ] || cluster_made_etc_netns=1
  cluster_tmp=$(mktemp -d)
  chmod 755 "$cluster_tmp"
  user=$(getent passwd nobody | cut -d: -f3,4)
  ip netns add "$cluster_client_ns" || return 1
  hosts="127.0.0.1 localhost
10.231.0.1 $cluster_client_ns"
  ip -n "$cluster_client_ns" link set lo up
  ip -n "$cluster_client_ns" link add br0 type bridge
  ip -n "$cluster_client_ns" addr add 10.231.0.1/24 dev br0
  ip -n "$cluster_client_ns" link set br0 up
  for i in $(seq 2 $((count + 1))); do
    ns=${cluster_tag}s$((i - 1))
    cluster_servers="$cluster_servers${cluster_servers:+ }$ns"
    ip netns add "$ns" || return 1
    ip -n "$cluster_client_ns" link add "v$i" type veth peer name eth0 netns "$ns"
    ip -n "$cluster_client_ns" link set "v$i" master br0 up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "10.231.0.$i/24" dev eth0
    ip -n "$ns" link set eth0 up
    hosts="$hosts
10.231.0.$i $ns"
  done
  for ns in $cluster_client_ns $cluster_servers; do
    mkdir -p "/etc/netns/$ns"
    printf '%s\n' "$hosts" > "/etc/netns/$ns/hosts"
  done
  mkdir -p "$cluster_tmp/home"
  chown "$user" "$cluster_tmp/home"
  for ns in $cluster_servers; do
    ip netns exec "$ns" unshare --uts sh -c 'hostname "$1"; shift; exec "$@"' sh "$ns" \
      setpriv --reuid="${user%:*}" --regid="${user#*:}" --clear-groups env HOME="$cluster_tmp/home" \
      "$(cluster_server_binary)" --octave-binary="$(command -v "$octave")" --no-auth > /dev/null ||
      { echo "the server in $ns did not start"; return 1; }
  done
  for ns in $cluster_servers; do
    for _ in $(seq 50); do
      ip netns exec "$ns" ss -ltn | grep -q ':12502 ' && continue 2
      sleep 0.1
    done
    echo "the server in $ns does not listen"; return 1
  done
}

cluster_client() {
  (cd "$cluster_tmp" && timeout "${cluster_timeout:-300}" ip netns exec "$cluster_client_ns" unshare --uts \
     sh -c 'hostname "$1"; shift; exec "$@"' sh "$cluster_client_ns" "$@")
}

cluster_stop() {
  local pids
  pids=$(ip netns pids "$1")
  [ -n "$pids" ] && kill -KILL $pids 2> /dev/null
  for _ in $(seq 50); do [ -z "$(ip netns pids "$1")" ] && break; sleep 0.1; done
}

cluster_down() {
  local ns
  for ns in $cluster_client_ns $cluster_servers; do
    [ -e "/run/netns/$ns" ] || continue
    cluster_stop "$ns"
    ip netns del "$ns"
    rm -rf "/etc/netns/$ns"
    rm -f "/tmp/.octave-$ns.pid" /tmp/octave_error-"$ns"*.log
  done
  [ $cluster_made_etc_netns = 1 ] && rmdir /etc/netns 2> /dev/null
  [ -n "$cluster_tmp" ] && rm -rf "$cluster_tmp"
  return 0
}
