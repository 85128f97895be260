#!/usr/bin/env bash
# The catalogue page of the large CD (999 areas of 65 files, each with 15
# lines of description: 64,935 entries, bench/large_cd.awk), against the
# JSON Lines export of the same listings:
#   listing export --format html against --format json, alternating runs:
#     the time of each and the bytes written, held to 2x JSON's both;
#   the page in headless chromium (tests/browser/catalogue_check.py
#     --timing): the load, and a search for a description's words and one
#     for a name, each from the typing to the painted result as measured
#     inside the page, held to 2 s and 300 ms; and the first search typed
#     the moment the page has loaded.
# Prints medians, the bounds passed or not, and the machine's load.
#   bash bench/catalogue_bench.sh [BUILD_DIR] [RUNS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/ci}" && pwd)
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-catalogue-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cd"
awk -f "$top/bench/large_cd.awk" > "$work/cd.txt"
(cd "$work/cd" && "$bin/tarvelo-mkcd" < "$work/cd.txt" > /dev/null)
cd "$work/cd"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo '?')
: > "$work/json"; : > "$work/html"
for ((i = 0; i < runs; i++)); do
  seconds "$bin/tarvelo-kit" listing export --format json >> "$work/json"
  seconds "$bin/tarvelo-kit" listing export --format html >> "$work/html"
done
"$bin/tarvelo-kit" listing export --format json > "$work/page.jsonl"
"$bin/tarvelo-kit" listing export --format html > "$work/page.html"
json_s=$(median < "$work/json"); html_s=$(median < "$work/html")
json_b=$(stat -c %s "$work/page.jsonl"); html_b=$(stat -c %s "$work/page.html")
over() { [ "$(echo "$1 > $2" | bc -l)" = 1 ] && echo ", OVER the bound of $2" || true; }
entries=$(wc -l < "$work/page.jsonl")
printf 'entries                 %d\n' "$entries"
printf 'export --format json    %7.3f s  %11d bytes\n' "$json_s" "$json_b"
time_ratio=$(echo "$html_s / $json_s" | bc -l)
byte_ratio=$(echo "$html_b / $json_b" | bc -l)
printf 'export --format html    %7.3f s  %11d bytes  %4.2fx the time%s, %4.2fx the bytes%s\n' \
  "$html_s" "$html_b" "$time_ratio" "$(over "$time_ratio" 2)" \
  "$byte_ratio" "$(over "$byte_ratio" 2)"

# In the browser: each run a fresh chromium.
: > "$work/load"; : > "$work/once"; : > "$work/words"; : > "$work/name"
for ((i = 0; i < runs; i++)); do
  python3 "$top/tests/browser/catalogue_check.py" "$work/page.html" "$work/page.jsonl" \
    --timing --word 'area 512' --name F512N033.ZIP > "$work/timing"
  # loaded N ms; search "W" N ms at once (FOUND), then "NAME" N ms and "W" N ms
  read -r load once name words found < <(sed -E \
    's/^loaded ([0-9]+) ms; search "[^"]*" ([0-9]+) ms at once \(([^)]*)\), then "[^"]*" ([0-9]+) ms and "[^"]*" ([0-9]+) ms$/\1 \2 \4 \5 \3/' \
    "$work/timing")
  echo "$load" >> "$work/load"; echo "$once" >> "$work/once"
  echo "$name" >> "$work/name"; echo "$words" >> "$work/words"
done
load_m=$(median < "$work/load"); once_m=$(median < "$work/once")
words_m=$(median < "$work/words"); name_m=$(median < "$work/name")
printf 'chromium: loaded        %7.0f ms%s\n' "$load_m" "$(over "$load_m" 2000)"
printf 'search "area 512"       %7.0f ms (%s)%s\n' "$words_m" "$found" "$(over "$words_m" 300)"
printf 'search F512N033.ZIP     %7.0f ms%s\n' "$name_m" "$(over "$name_m" 300)"
printf 'the first, typed at once%7.0f ms%s\n' "$once_m" "$(over "$once_m" 300)"
printf 'medians of %d runs; load average %s before, %s after\n' "$runs" \
  "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg 2> /dev/null || echo '?')"
