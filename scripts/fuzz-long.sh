#!/usr/bin/env bash
# A long fuzzing run of every target: each runs until it has executed ten million inputs or for
# an hour (whichever comes first), several at a time, and keeps what it finds in fuzz-work/.
#
#   scripts/fuzz-long.sh [--time SECONDS] [--runs N] [--jobs N] [--report] [TARGET ...]
#
# TARGET names a target without its fuzz_ prefix (battle, game, ...); none means all of them. A
# target's corpus grows in fuzz-work/TARGET/ from its seeds in fuzz/corpus/TARGET/ and is kept for
# the next run; a finding is written as fuzz-work/TARGET.crash-* (or .timeout-*, .leak-*, .oom-*).
# At the end a table gives, per target, the executions, the seconds, the coverage (edges and
# features), the corpus size and the findings; the exit status is 1 when anything was found.
# --report prints that table for the runs already in fuzz-work/ without fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."

time_limit=3600
runs=10000000
jobs=$(( $(nproc) > 2 ? $(nproc) * 2 / 3 : 1 ))
targets=()
report_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --time) time_limit=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --report) report_only=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz-long.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if [ "$report_only" = 0 ]; then
  if [ ! -x build-fuzz/fuzz_input ]; then
    bash scripts/configure.sh fuzz build-fuzz
  fi
  cmake --build build-fuzz -j "$(nproc)" >/dev/null
fi

if [ ${#targets[@]} -eq 0 ]; then
  # The targets that play frames are slow; they start first so that the quick ones fill the gaps.
  for name in game battle textbox shop script vehicle unbuild save maplumps records; do
    [ -x "build-fuzz/fuzz_$name" ] && targets+=("$name")
  done
  for f in build-fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f"); name=${name#fuzz_}
    [[ " ${targets[*]} " == *" $name "* ]] || targets+=("$name")
  done
fi

mkdir -p fuzz-work
run_one() {
  local name=$1 exe=build-fuzz/fuzz_$1
  [ -x "$exe" ] || { echo "fuzz-long.sh: no target $1" >&2; return 0; }
  mkdir -p "fuzz-work/$name"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  local start=$SECONDS
  echo "start $name"
  "$exe" -max_total_time="$time_limit" -runs="$runs" -timeout=60 -rss_limit_mb=2048 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="fuzz-work/$name." \
    "fuzz-work/$name" "${seeds[@]}" >"fuzz-work/$name.log" 2>&1 || true
  echo "$(( SECONDS - start ))" >"fuzz-work/$name.seconds"
  echo "done  $name after $(( SECONDS - start )) s"
}
export -f run_one
export time_limit runs
if [ "$report_only" = 0 ]; then
  printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
fi

found=0
printf '%-12s %12s %8s %8s %8s %8s  %s\n' target executions seconds edges features corpus findings
for name in "${targets[@]}"; do
  log=fuzz-work/$name.log
  [ -f "$log" ] || continue
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*$' || true)
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*$' || true)
  corp=$(grep -o 'corp: [0-9]*' <<<"$last" | grep -o '[0-9]*$' || true)
  findings=$(cd fuzz-work && ls -d "$name".crash-* "$name".timeout-* "$name".leak-* "$name".oom-* 2>/dev/null | tr '\n' ' ' || true)
  [ -n "$findings" ] && found=1
  printf '%-12s %12s %8s %8s %8s %8s  %s\n' "$name" "${execs:-?}" "$(cat "fuzz-work/$name.seconds" 2>/dev/null || echo ?)" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "${findings:-none}"
done
exit "$found"
