#!/usr/bin/env bash
# Whole-installation benchmark: a generated large CD (999 directories of about
# 1,000 listing lines, 64,935 index names, some 74 MB of listings) installed
# by tarvelo, side by side with `cp` of the same files, alternating runs, into
# /dev/null and on a terminal (through `script`). Prints the median times and
# the ratios.
#   bash bench/install_bench.sh [BUILD_DIR] [RUNS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/ci}" && pwd)
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cd" "$work/c"

awk -f "$top/bench/large_cd.awk" > "$work/manifest.txt"
(cd "$work/cd" && "$bin/tarvelo-mkcd" < "$work/manifest.txt" > /dev/null)
export TARVELO_DRIVE_C="$work/c" TARVELO_DRIVE_K="$work/cd" TARVELO_CONSOLE=cp437
cd "$work/cd"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { # command...
  local start end
  rm -rf "$work/c/T" && mkdir -p "$work/c/T"
  start=$(now)
  "$@"
  end=$(now)
  echo "$end - $start" | bc -l
}
install_quiet() { yes | "$bin/tarvelo" 'C:\T' K > /dev/null; }
install_pty() { script -qfec "yes | '$bin/tarvelo' 'C:\\T' K" /dev/null > /dev/null; }
copy_files() { cp DIR.LST QUORIN02.IDX DIR[0-9][0-9][0-9] "$work/c/T/"; }

: > "$work/tarvelo" ; : > "$work/pty" ; : > "$work/cp"
for ((i = 0; i < runs; i++)); do
  seconds copy_files >> "$work/cp"
  seconds install_quiet >> "$work/tarvelo"
  if command -v script > /dev/null; then
    seconds install_pty >> "$work/pty"
  fi
done
cp_median=$(median < "$work/cp")
tarvelo_median=$(median < "$work/tarvelo")
printf 'cp of the same files   %8.3f s\n' "$cp_median"
printf 'installation           %8.3f s   %5.2fx cp\n' "$tarvelo_median" \
  "$(echo "$tarvelo_median / $cp_median" | bc -l)"
if [ -s "$work/pty" ]; then
  pty_median=$(median < "$work/pty")
  printf 'installation on a pty  %8.3f s   %5.2fx the run into /dev/null\n' \
    "$pty_median" "$(echo "$pty_median / $tarvelo_median" | bc -l)"
fi
