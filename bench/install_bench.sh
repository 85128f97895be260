#!/usr/bin/env bash
# Whole-installation benchmark: a generated large CD (999 directories of about
# 1,000 listing lines, 64,935 index names, some 74 MB of listings) installed
# by tarvelo, side by side with `cp -p` and `cp` of the same files (COPY keeps
# each file's date, as `cp -p` does), from the folder and from an ISO image of
# it, alternating runs, into /dev/null and on a terminal (through `script`).
# Prints the median times, the ratios and the machine's load.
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
image=
if command -v genisoimage > /dev/null; then
  genisoimage -quiet -o "$work/cd.iso" "$work/cd" && image=$work/cd.iso
elif command -v xorriso > /dev/null; then
  xorriso -as mkisofs -quiet -o "$work/cd.iso" "$work/cd" && image=$work/cd.iso
fi
export TARVELO_DRIVE_C="$work/c" TARVELO_DRIVE_K="$work/cd" TARVELO_CONSOLE=cp437
[ -n "$image" ] && export TARVELO_DRIVE_L="$image"
cd "$work/cd"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { echo "$1 / $2" | bc -l; }
seconds() { # command...
  local start end
  rm -rf "$work/c/T" && mkdir -p "$work/c/T"
  start=$(now)
  "$@"
  end=$(now)
  echo "$end - $start" | bc -l
}
install_quiet() { yes | "$bin/tarvelo" 'C:\T' K > /dev/null; }
install_image() { yes | TARVELO_CWD='L:\' "$bin/tarvelo" 'C:\T' L > /dev/null; }
install_pty() { script -qfec "yes | '$bin/tarvelo' 'C:\\T' K" /dev/null > /dev/null; }
copy_dated() { cp -p DIR.LST QUORIN02.IDX DIR[0-9][0-9][0-9] "$work/c/T/"; }
copy_files() { cp DIR.LST QUORIN02.IDX DIR[0-9][0-9][0-9] "$work/c/T/"; }

for f in tarvelo image pty cp cpp; do : > "$work/$f"; done
load_before=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo '?')
for ((i = 0; i < runs; i++)); do
  seconds copy_dated >> "$work/cpp"
  seconds install_quiet >> "$work/tarvelo"
  seconds copy_files >> "$work/cp"
  if [ -n "$image" ]; then
    seconds install_image >> "$work/image"
  fi
  if command -v script > /dev/null; then
    seconds install_pty >> "$work/pty"
  fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo '?')
cpp_median=$(median < "$work/cpp")
cp_median=$(median < "$work/cp")
tarvelo_median=$(median < "$work/tarvelo")
printf 'cp -p of the same files  %8.3f s\n' "$cpp_median"
printf 'cp of the same files     %8.3f s\n' "$cp_median"
printf 'installation             %8.3f s   %5.2fx cp -p   %5.2fx cp\n' \
  "$tarvelo_median" "$(ratio "$tarvelo_median" "$cpp_median")" \
  "$(ratio "$tarvelo_median" "$cp_median")"
if [ -s "$work/image" ]; then
  image_median=$(median < "$work/image")
  printf 'from an ISO image        %8.3f s   %5.2fx the folder\n' \
    "$image_median" "$(ratio "$image_median" "$tarvelo_median")"
fi
if [ -s "$work/pty" ]; then
  pty_median=$(median < "$work/pty")
  printf 'installation on a pty    %8.3f s   %5.2fx the run into /dev/null\n' \
    "$pty_median" "$(ratio "$pty_median" "$tarvelo_median")"
fi
printf 'medians of %d paired runs; load average %s before, %s after\n' \
  "$runs" "$load_before" "$load_after"
