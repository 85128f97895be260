#!/usr/bin/env bash
# Builds Tarvelo twice (release, and debug with the address and undefined
# behaviour sanitizers), runs every unit and whole-program test in both, and
# checks the house rules: formatting, no trailing blanks or CR bytes in the
# sources, no POSIX header outside platform/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== house rules"
sources=$(git ls-files '*.cc' '*.h' 2>/dev/null || find . -name '*.cc' -o -name '*.h')
clang-format --dry-run -Werror $sources
if grep -n -E '[[:blank:]]$' $sources; then
  echo "trailing blanks in the lines above"; exit 1
fi
if grep -l -U $'\r' $sources; then
  echo "CR bytes in the files above"; exit 1
fi
outside=$(echo "$sources" | tr ' ' '\n' | grep -v '^platform/' || true)
if [ -n "$outside" ] && grep -n -E '#include <(unistd|fcntl|termios|dirent|poll)\.h>|#include <sys/' $outside; then
  echo "POSIX headers outside platform/ in the lines above"; exit 1
fi

for preset in ci dev; do
  echo "== $preset build"
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# The hand-tuned scanners once more with their plain twins in their place.
echo "== plain scanners build"
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVELO_PLAIN_SCANNERS=ON > /dev/null
cmake --build build/plain -j "$jobs"
echo "== plain scanners tests"
ctest --test-dir build/plain -j "$jobs" --output-on-failure
