#!/usr/bin/env bash
# The PKZIP 1.x decoders at work: a generated collection of FOLDERS folders
# of FILES archives each (100 x 100 by default, 10,000), each a FILE_ID.DIZ
# and a README imploded by the tests' compressor (tarvelo-testzip), made
# into a template by cd make
#   against a loop of `unzip -p ARCHIVE FILE_ID.DIZ` over the same archives
#   (what the reference tool takes for the descriptions alone), and
#   against cd make over the same collection deflated.
# Prints the best of RUNS for each and the two ratios. KEEP=1 keeps the
# collections (imploded in WORK/implode, deflated in WORK/deflate) for paired
# runs of farm-bench, and names WORK.
#   bash bench/legacy_zip_bench.sh [BUILD_DIR] [RUNS] [FOLDERS] [FILES]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/ci}" && pwd)
runs=${2:-3}
folders=${3:-100}
files=${4:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-legacy-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "collections kept in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/texts" "$work/out"
for method in implode deflate; do
  for ((d = 0; d < folders; d++)); do
    mkdir -p "$work/$method/AREA$d"
  done
done
# The archives, made a folder at a time side by side.
make_folder() {  # FOLDER
  local d=$1 f n texts=$work/texts/$1
  mkdir -p "$texts"
  for ((f = 0; f < files; f++)); do
    n=$((d * files + f))
    printf 'UTIL%05d 1.%d - a utility of the collection, number %d\r\n' $n $((n % 10)) $n \
      > "$texts/FILE_ID.DIZ"
    printf 'For PCBoard %d.x, shareware by the author of UTIL%05d\r\n' $((n % 15)) $n \
      >> "$texts/FILE_ID.DIZ"
    printf 'Registered versions add the %d-line viewer\r\n' $((n * 7 % 50)) \
      >> "$texts/FILE_ID.DIZ"
    printf 'Read this first: file %d of area %d\r\n' $n $d > "$texts/README.TXT"
    for method in implode deflate; do
      "$bin/tarvelo-testzip" "$work/$method/AREA$d/U$(printf %05d $n).ZIP" $method \
        "$texts/README.TXT" "$texts/FILE_ID.DIZ"
    done
  done
}
export -f make_folder
export work files bin
seq 0 $((folders - 1)) | xargs -P 6 -I{} bash -c 'make_folder {}'
find "$work/implode" -type f -name '*.ZIP' | sort > "$work/archives"
echo "collection: $(wc -l < "$work/archives") archives in $folders folders"
best() {  # COMMAND...: the best wall time of $runs runs, in seconds
  local run t lowest=""
  for ((run = 0; run < runs; run++)); do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    t=$(echo "$(date +%s.%N) - $start" | bc)
    if [ -z "$lowest" ] || [ "$(echo "$t < $lowest" | bc)" = 1 ]; then
      lowest=$t
    fi
  done
  echo "$lowest"
}
unzip_loop() {
  while read -r zip; do unzip -p "$zip" FILE_ID.DIZ; done < "$work/archives"
}
export -f unzip_loop
imploded=$(best "$bin/tarvelo-kit" cd make "$work/implode" "$work/out")
deflated=$(best "$bin/tarvelo-kit" cd make "$work/deflate" "$work/out")
stick=$(best bash -c unzip_loop)
"$bin/tarvelo-kit" cd make "$work/implode" "$work/out" 2>&1 | sed "s|$work/||"
echo "cd make, imploded:       ${imploded}s"
echo "unzip -p loop:           ${stick}s   ratio $(echo "scale=3; $imploded / $stick" | bc)"
echo "cd make, deflated:       ${deflated}s   ratio $(echo "scale=3; $imploded / $deflated" | bc)"
