#!/usr/bin/env bash
# cd make benchmark: a generated collection of FOLDERS folders of FILES small
# ZIP archives each (999 x 65 by default, about 65,000), a FILE_ID.DIZ in a
# third of them, made into a template
#   against `find HOSTDIR -type f | wc -l` and an `unzip -p` of the same
#     FILE_ID.DIZ files: what must be read in any case;
# and with --iso, the template and its image
#   against `xorriso -as mkisofs` writing an image of the same tree.
# Prints the best of RUNS for each and the ratios, and the peak memory of
# cd make (/usr/bin/time -v, where it is installed).
#   bash bench/cd_make_bench.sh [BUILD_DIR] [RUNS] [FOLDERS] [FILES]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/ci}" && pwd)
runs=${2:-3}
folders=${3:-999}
files=${4:-65}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-cd-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
python3 - "$tree" "$folders" "$files" <<'PYTHON'
import os, sys, zipfile
tree, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for d in range(folders):
    folder = os.path.join(tree, "AREA%03d" % d)
    os.makedirs(folder)
    for f in range(files):
        n = d * files + f
        with zipfile.ZipFile(os.path.join(folder, "F%07d.ZIP" % n), "w") as z:
            z.writestr("README.TXT", "file %d of the collection\r\n" % n)
            if n % 3 == 0:
                z.writestr("FILE_ID.DIZ",
                           "Generated file %d\r\nof area %d\r\n" % (n, d))
PYTHON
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
export tree
mkdir -p "$work/out"
count=$(find "$tree" -type f | wc -l)
echo "collection: $folders folders, $count archives"
make=$(best "$bin/tarvelo-kit" cd make "$tree" "$work/out")
# The yardstick reads only the archives that hold a DIZ: a third of them.
(cd "$tree" && find . -name '*.ZIP' | awk 'NR % 3 == 1' > "$work/with-diz")
read_diz() {
  find "$tree" -type f | wc -l
  (cd "$tree" && while read -r zip; do unzip -p "$zip" FILE_ID.DIZ; done < "$work/with-diz")
}
export -f read_diz
export work
stick=$(best bash -c read_diz)
echo "cd make:                 ${make}s"
echo "find | wc + unzip -p:    ${stick}s   ratio $(echo "scale=2; $make / $stick" | bc)"
if command -v xorriso > /dev/null; then
  image=$(best "$bin/tarvelo-kit" cd make --iso "$work/CD.ISO" "$tree" "$work/out")
  iso=$(best xorriso -as mkisofs -quiet -o "$work/other.iso" "$tree")
  echo "cd make --iso:           ${image}s"
  echo "xorriso -as mkisofs:     ${iso}s   ratio $(echo "scale=2; $image / $iso" | bc)"
fi
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$bin/tarvelo-kit" cd make "$tree" "$work/out" 2>&1 > /dev/null |
    awk -F': ' '/Maximum resident/ { print "cd make peak memory:     " $2 " KiB" }'
fi
