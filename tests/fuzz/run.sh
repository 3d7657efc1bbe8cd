#!/bin/bash
# Runs the module fuzzer of a fuzz build (tests/fuzz/CMakeLists.txt).
#   run.sh replay <fuzz build dir>   every input that once failed, and the seeds, once each
#   run.sh fuzz <fuzz build dir>     a session from the seeds and the inputs that once failed:
#                                    FUZZ_SECONDS long (600 by default), or FUZZ_RUNS inputs;
#                                    FUZZ_JOBS > 1 fuzzes in that many processes
# A failing input lands in <fuzz build dir>/artifacts/; keep it in tests/fuzz/crashes/.
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fuzzer="$build/tests/fuzz/fuzz_modules"
seeds="$build/tests/fuzz/seeds"
crashes="$here/crashes"
[ -x "$fuzzer" ] || { echo "run.sh: no fuzzer at $fuzzer (build first)"; exit 1; }

LD_PRELOAD=$(cat "$build/tests/fuzz/sanitizer_runtime")
export LD_PRELOAD
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

case "$mode" in
  replay)
    inputs=("$seeds"/*)
    if compgen -G "$crashes/*" >/dev/null; then inputs+=("$crashes"/*); fi
    exec "$fuzzer" -timeout=60 "${inputs[@]}"
    ;;
  fuzz)
    corpus="$build/corpus"
    artifacts="$build/artifacts"
    mkdir -p "$corpus" "$artifacts"
    options=(-dict="$here/fuzz.dict" -timeout=30 -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    if [ -n "${FUZZ_RUNS:-}" ]; then
      options+=(-runs="$FUZZ_RUNS")
    else
      options+=(-max_total_time="${FUZZ_SECONDS:-600}")
    fi
    jobs=${FUZZ_JOBS:-1}
    if [ "$jobs" -gt 1 ]; then options+=(-fork="$jobs"); fi
    dirs=("$corpus" "$seeds")
    [ -d "$crashes" ] && dirs+=("$crashes")
    exec "$fuzzer" "${options[@]}" "${dirs[@]}"
    ;;
  *)
    echo "usage: run.sh replay|fuzz <fuzz build dir>"; exit 2 ;;
esac
