#!/usr/bin/env bash
# Toolkit benchmark, one process against one process, alternating runs:
#   listing lines over one large listing (UTF-8 console, report to a file)
#     against `grep -c ''` writing to a file;
#   index build of 64,935 names against `LC_ALL=C sort` of the manifest,
#     with the peak memory of each (/usr/bin/time -v);
#   listing check through an index, in entries per second;
#   listing check of the CD's own list, whose records give download
#     directories, against one access() per file in a compiled loop;
#   show of a display file of 1 MB as a web page and as a picture, with
#     the peak memory of each, the picture's held to 40 MiB.
# Prints medians and ratios, and the machine's load. A second kit binary may be given to compare
# against, e.g. one built before a change:
#   bash bench/kit_bench.sh [BUILD_DIR] [RUNS] [OTHER_KIT]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/ci}" && pwd)
runs=${2:-5}
other=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-kit-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cd" "$work/c"

# One listing of 1,100,000 lines: an entry, then six description lines.
awk 'BEGIN {
  for (i = 0; i < 1100000; i++) {
    if (i % 7 == 0) {
      printf "F%07d.ZIP%9d  %02d-%02d-%02d  Generated file %d of a large area\r\n", i, (i * 7919) % 100000000, i % 12 + 1, i % 28 + 1, i % 100, i
    } else {
      printf "                               | further description line %d of this generated file\r\n", i
    }
  }
}' > "$work/c/BIG.LST"
# 999 directories of 65 files: the index manifest, and a CD whose listings
# name the same files.
awk -f "$top/bench/large_cd.awk" > "$work/cd.txt"
(cd "$work/cd" && "$bin/tarvelo-mkcd" < "$work/cd.txt" > /dev/null)
awk '/^DIR / { dir = $2 } /^F/ { print "K:" dir $1 }' "$work/cd.txt" |
  awk 'BEGIN { srand(1) } { print rand() "\t" $0 }' | sort | cut -f2- \
  > "$work/c/MANIFEST.TXT"
# The conference for the check: DIR.LST without download paths, so that
# every entry is looked up in the CD's index.
python3 - "$work/cd/DIR.LST" "$work/c/DIR.LST" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
out = bytearray()
for at in range(0, len(data), 96):
    record = bytearray(data[at:at + 96])
    record[30:60] = b' ' * 30
    out += record
open(sys.argv[2], 'wb').write(out)
PY
export TARVELO_DRIVE_C="$work/c" TARVELO_DRIVE_D="$work/cd"
# One access per listed file: the floor of a check that looks in download
# directories.
find "$work/cd" -mindepth 2 -type f > "$work/names"
cat > "$work/access.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv) {
  FILE* names = fopen(argv[1], "r");
  char line[4096];
  long readable = 0;
  while (names != NULL && fgets(line, sizeof line, names) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    readable += access(line, R_OK) == 0;
  }
  printf("%ld\n", readable);
  return argc > 1 ? 0 : 1;
}
C
"${CC:-cc}" -O2 -o "$work/access-floor" "$work/access.c"
# A bulletin of 1 MB in colour: some 17,000 rows, a more prompt every 23.
awk 'BEGIN {
  for (i = 0; i < 17000; i++) {
    printf "@X1F%05d @X4E%s@X07 @USER:12@ \333\262\261\260\r\n", i, substr("==================================", 1, 20 + i % 15)
  }
}' > "$work/c/BULLETIN"
cd "$work/c"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Elapsed seconds and peak KiB of one run: "SECONDS KIB". The time is
# taken to the nanosecond around the run, as time(1) gives hundredths.
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/time" "$@" > "$work/out" 2> /dev/null || true
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc -l) $(cat "$work/time")"
}
kits=("$bin/tarvelo-kit")
[ -n "$other" ] && kits+=("$other")
: > "$work/grep"; : > "$work/sort"; : > "$work/sortmem"; : > "$work/floor"
: > "$work/html"; : > "$work/htmlmem"; : > "$work/png"; : > "$work/pngmem"
for k in "${!kits[@]}"; do : > "$work/lines$k"; : > "$work/build$k"; : > "$work/buildmem$k"; : > "$work/check$k"; : > "$work/dl$k"; done
load_before=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo '?')
for ((i = 0; i < runs; i++)); do
  measure grep -c '' BIG.LST | awk '{ print $1 }' >> "$work/grep"
  read -r s m < <(measure env LC_ALL=C sort MANIFEST.TXT)
  echo "$s" >> "$work/sort"; echo "$m" >> "$work/sortmem"
  measure "$work/access-floor" "$work/names" | awk '{ print $1 }' >> "$work/floor"
  read -r s m < <(measure "$bin/tarvelo-kit" show --html OUT.HTM BULLETIN)
  echo "$s" >> "$work/html"; echo "$m" >> "$work/htmlmem"
  read -r s m < <(measure "$bin/tarvelo-kit" show --png OUT.PNG BULLETIN)
  echo "$s" >> "$work/png"; echo "$m" >> "$work/pngmem"
  for k in "${!kits[@]}"; do
    kit=${kits[$k]}
    measure env LC_ALL=C.UTF-8 TARVELO_CONSOLE=utf8 "$kit" listing lines BIG.LST |
      awk '{ print $1 }' >> "$work/lines$k"
    read -r s m < <(measure "$kit" index build OUT.IDX MANIFEST.TXT)
    echo "$s" >> "$work/build$k"; echo "$m" >> "$work/buildmem$k"
    measure "$kit" listing check --index 'D:\QUORIN02.IDX' | awk '{ print $1 }' \
      >> "$work/check$k"
    (cd "$work/cd" && measure "$kit" listing check DIR.LST) | awk '{ print $1 }' \
      >> "$work/dl$k"
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo '?')
entries=$("$bin/tarvelo-kit" listing check --index 'D:\QUORIN02.IDX' |
  awk '/listings walked/ { print $4 }')
grep_m=$(median < "$work/grep"); sort_m=$(median < "$work/sort")
sortmem_m=$(median < "$work/sortmem"); floor_m=$(median < "$work/floor")
printf 'grep -c (to a file)     %7.3f s\n' "$grep_m"
printf 'LC_ALL=C sort           %7.3f s  %6d KiB peak\n' "$sort_m" "$sortmem_m"
printf 'access() per file       %7.3f s  %8.0f names/s\n' "$floor_m" "$(echo "$entries / $floor_m" | bc -l)"
printf 'show --html of 1 MB     %7.3f s  %6d KiB peak\n' "$(median < "$work/html")" "$(median < "$work/htmlmem")"
png_mem=$(median < "$work/pngmem")
if [ -s OUT.PNG ]; then
  printf 'show --png of 1 MB      %7.3f s  %6d KiB peak%s\n' "$(median < "$work/png")" "$png_mem" \
    "$([ "$png_mem" -gt 40960 ] && echo ', OVER the 40 MiB bound')"
else
  echo 'show --png of 1 MB      not drawn (built without libansilove)'
fi
for k in "${!kits[@]}"; do
  echo "-- ${kits[$k]}"
  l=$(median < "$work/lines$k"); b=$(median < "$work/build$k")
  bm=$(median < "$work/buildmem$k"); c=$(median < "$work/check$k")
  printf 'listing lines           %7.3f s  %5.2fx grep\n' "$l" "$(echo "$l / $grep_m" | bc -l)"
  printf 'index build             %7.3f s  %5.2fx sort  %6d KiB peak, %5.2fx sort\n' \
    "$b" "$(echo "$b / $sort_m" | bc -l)" "$bm" "$(echo "$bm / $sortmem_m" | bc -l)"
  printf 'listing check (index)   %7.3f s  %8.0f entries/s\n' "$c" "$(echo "$entries / $c" | bc -l)"
  d=$(median < "$work/dl$k")
  printf 'listing check (dl dirs) %7.3f s  %8.0f entries/s  %5.2fx access\n' \
    "$d" "$(echo "$entries / $d" | bc -l)" "$(echo "$d / $floor_m" | bc -l)"
done
printf 'medians of %d paired runs; load average %s before, %s after\n' \
  "$runs" "$load_before" "$load_after"
