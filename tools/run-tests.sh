#!/usr/bin/env bash
# Installs the Debian packages of tools/test-packages.txt that are missing
# (tools/install-packages.sh: as root, through sudo, or it names the one
# apt-get line to run and stops). Then builds Tarvelo twice (release, and
# debug with the address and undefined behaviour sanitizers), runs every
# unit and whole-program test in both, and checks the house rules:
# formatting, no trailing blanks or CR bytes in the sources, POSIX headers
# only in platform/host/posix/ and Windows headers only in
# platform/host/windows/, programs started only by the POSIX host's
# posix_programs.cc, the platform's floors neither included from above its
# face nor including it, manual pages that lint clean. Builds the release
# preset as a user would, without the test libraries, and installs and runs
# its .deb, which lintian must pass (tests/package/deb_test.sh). Cross-builds
# the Windows programs with MinGW-w64, runs their tests under wine (unit tests
# and the whole-program tests that need no POSIX host) and checks their zip
# (tests/package/zip_test.sh). Then builds the whole tree with clang
# (warnings are errors there too) and runs each libFuzzer target for
# FUZZ_SECONDS (default 60), failing on a crash, a sanitizer report, a leak
# or a hang.
#
# --quick: only the ci build and its tests, without the benchmarks and the
# fault injection, needing no package beyond the compiler, CMake, Ninja and
# GoogleTest.
set -euo pipefail
cd "$(dirname "$0")/.."
# TARVELO_JOBS asks for fewer jobs than one a core, on a shared machine.
jobs=${TARVELO_JOBS:-$(nproc 2>/dev/null || echo 2)}
case $jobs in
  '' | *[!0-9]* | 0) echo "TARVELO_JOBS must be a number of jobs, 1 or more" >&2; exit 2 ;;
esac
fuzz_seconds=${FUZZ_SECONDS:-60}
quick=0
case ${1:-} in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: tools/run-tests.sh [--quick]" >&2; exit 2 ;;
esac

echo "== set-up"
if [ "$quick" = 1 ]; then
  bash tools/install-packages.sh --quick
  echo "== quick ci build"
  cmake --preset ci -B build/quick -DTARVELO_BENCHMARKS=OFF \
    -DTARVELO_FAULT_TESTS=OFF > /dev/null
  cmake --build build/quick -j "$jobs"
  echo "== quick ci tests"
  ctest --test-dir build/quick -j "$jobs" --output-on-failure
  exit
fi
bash tools/install-packages.sh

echo "== house rules"
# The sources are git's list in a checkout, else (a release tarball) every
# .cc and .h outside the build trees, named the same way: platform/x.cc.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  sources=$(git ls-files '*.cc' '*.h')
else
  sources=$(find . -path ./build -prune -o -path ./.git -prune -o \
    -type f \( -name '*.cc' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
clang-format --dry-run -Werror $sources
if grep -n -E '[[:blank:]]$' $sources; then
  echo "trailing blanks in the lines above"; exit 1
fi
if grep -l -U $'\r' $sources; then
  echo "CR bytes in the files above"; exit 1
fi
# Each host's headers stand in its own half of the platform alone.
posix_headers='^[[:blank:]]*#[[:blank:]]*include[[:blank:]]*<(unistd|fcntl|termios|dirent|poll|signal|langinfo|pwd|spawn|sys/[^>]*)\.h>'
windows_headers='^[[:blank:]]*#[[:blank:]]*include[[:blank:]]*<(windows|winioctl|winbase|wincon|winnls|winerror|shlobj|knownfolders|io|direct|conio)\.h>'
not_posix=$(echo "$sources" | tr ' ' '\n' | grep -v '^platform/host/posix/' || true)
if [ -n "$not_posix" ] && grep -n -i -E "$posix_headers" $not_posix; then
  echo "POSIX headers outside platform/host/posix/ in the lines above"; exit 1
fi
not_windows=$(echo "$sources" | tr ' ' '\n' | grep -v '^platform/host/windows/' || true)
if [ -n "$not_windows" ] && grep -n -i -E "$windows_headers" $not_windows; then
  echo "Windows headers outside platform/host/windows/ in the lines above"; exit 1
fi
# Programs are started in one place: the POSIX host's posix_programs.cc,
# which the extractor table alone calls. No other source of the programs
# (tests, benchmarks and fuzzers aside) forks, execs, spawns or hands a
# command line to a shell.
starting_calls='(^|[^A-Za-z0-9_])(fork|vfork|clone|exec[lv]p?e?|fexecve|posix_spawnp?|system|popen|_popen|_wpopen|_wsystem|_w?spawn[lv]p?e?|CreateProcess(AsUser)?[AW]?|ShellExecute(Ex)?[AW]?|WinExec)\('
program_sources=$(echo "$sources" | tr ' ' '\n' |
  grep -v -E '(_test\.cc$|^bench/|^fuzz/|^platform/testing/|^platform/host/posix/posix_programs\.cc$)' || true)
if [ -n "$program_sources" ] && grep -n -E "$starting_calls" $program_sources; then
  echo "a program started outside platform/host/posix/posix_programs.cc in the lines above"; exit 1
fi

# The platform's floors (platform/codes, names, keys, host, drives) are its
# own: code above the face (every folder but platform/) includes none of
# platform/keys, host or drives, and no floor includes the face
# (platform/*.h) or the test doubles (platform/testing/). The platform's own
# tests (platform/**/*_test.cc) may include any of it, and the doubles in
# platform/testing/ the floors beneath the face they stand in for.
include_of='^[[:blank:]]*#[[:blank:]]*include[[:blank:]]*"platform/'
above_face=$(echo "$sources" | tr ' ' '\n' | grep -v '^platform/' || true)
if [ -n "$above_face" ] &&
  grep -n -E "$include_of(drives|host|keys)/" $above_face; then
  echo "a floor of the platform included from above its face in the lines above"
  exit 1
fi
floors=$(echo "$sources" | tr ' ' '\n' |
  grep -E '^platform/(codes|names|keys|host|drives)/' | grep -v '_test\.cc$' ||
  true)
if [ -n "$floors" ] &&
  grep -n -E "$include_of([^/\"]*\.h|testing/)" $floors; then
  echo "the platform's face included from a floor in the lines above"; exit 1
fi

echo "== manual pages"
mandoc -Tlint -Wwarning man/*.1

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
  -DTARVELO_PLAIN_SCANNERS=ON -DTARVELO_TESTS=ON -DTARVELO_WERROR=ON > /dev/null
cmake --build build/plain -j "$jobs"
echo "== plain scanners tests"
ctest --test-dir build/plain -j "$jobs" --output-on-failure

echo "== release build, GoogleTest and Google Benchmark hidden"
# What a user builds: no test library, no -Werror. Then its .deb, installed
# into a temporary root and run.
cmake --preset release -B build/release-check -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DTARVELO_TESTS=OFF \
  -DTARVELO_BENCHMARKS=OFF > /dev/null
cmake --build build/release-check -j "$jobs" > /dev/null
bash tests/package/deb_test.sh build/release-check

echo "== windows build (MinGW-w64), tests under wine"
# A fresh wine prefix for each run, made before the tests start side by side.
export WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-wine.XXXXXX")
trap 'rm -rf "$WINEPREFIX"' EXIT
tools/wine-run.sh cmd /c exit > /dev/null 2>&1 || true
cmake --preset windows > /dev/null
cmake --build --preset windows -j "$jobs"
for program in tarvelo tarvelo-kit; do
  dlls=$(x86_64-w64-mingw32-objdump -p "build/windows/$program.exe" |
    awk '/DLL Name:/ {print tolower($3)}' | grep -v -x -E 'kernel32.dll|msvcrt.dll' || true)
  if [ -n "$dlls" ]; then
    echo "$program.exe needs DLLs that Windows does not have: $dlls"; exit 1
  fi
done
ctest --preset windows -j "$jobs"
bash tests/package/zip_test.sh build/windows

echo "== clang build"
CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVELO_WERROR=ON -DTARVELO_TESTS=ON -DTARVELO_BENCHMARKS=ON > /dev/null
cmake --build build/clang -j "$jobs"

echo "== fuzzers, $fuzz_seconds s each"
fuzzers="listing_line_fuzz lookup_fuzz iso_image_fuzz description_readers_fuzz
  archive_description_fuzz"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVELO_WERROR=ON -DTARVELO_FUZZ=ON > /dev/null
cmake --build build/fuzz -j "$jobs" --target $fuzzers
# Seeds from the sample CD: its listing files, and its index behind the byte
# that picks the compare length.
root=$PWD
run=$root/build/fuzz/run
rm -rf "$run"
mkdir -p "$run/cd" "$run/listing_line_fuzz" "$run/lookup_fuzz" "$run/iso_image_fuzz" \
  "$run/description_readers_fuzz" "$run/archive_description_fuzz"
(cd "$run/cd" && "$root/build/ci/tarvelo-mkcd" < "$root/examples/sample-cd.txt" > /dev/null)
cp "$run"/cd/DIR[0-9][0-9][0-9] "$run/listing_line_fuzz/"
{ printf '\010'; cat "$run/cd/QUORIN02.IDX"; } > "$run/lookup_fuzz/sample"
# The sample's descriptions as a FILES.BBS, and as a DESCRIPT.ION with a
# quoted name.
(cd "$run/cd" && "$root/build/ci/tarvelo-kit" listing export --format files.bbs) \
  > "$run/description_readers_fuzz/FILES.BBS"
printf 'TOOLS.ZIP Disk tools\r\n"Long Name.zip" A long name\r\n' \
  > "$run/description_readers_fuzz/DESCRIPT.ION"
# A small image of a few of the CD's files, at the root and two directories
# deep, so that a mutation can make a loop of its directories.
if command -v genisoimage > /dev/null; then
  mkdir -p "$run/small/GAMES/NEW"
  cp "$run/cd/DIR.LST" "$run/cd/DIR001" "$run/small/"
  cp "$run/cd/DIR002" "$run/small/GAMES/"
  cp "$run/cd/DIR003" "$run/small/GAMES/NEW/"
  genisoimage -quiet -o "$run/iso_image_fuzz/small.iso" "$run/small"
fi
# Archives of every ZIP method the description reader decodes, made by the
# tests' compressor, a ZIP cut before its central directory, and a tar.
printf 'QWKPACK 2.1\r\nQWK mail door \x90\x90 for PCBoard\r\nQWK mail door\r\n' \
  > "$run/FILE_ID.DIZ"
for method in store shrink reduce1 reduce2 reduce3 reduce4 implode implode8k \
  implode-bare implode8k-bare deflate; do
  build/ci/tarvelo-testzip "$run/archive_description_fuzz/$method.zip" "$method" \
    "$run/FILE_ID.DIZ"
done
head -c 60 "$run/archive_description_fuzz/implode.zip" > "$run/archive_description_fuzz/cut.zip"
(cd "$run" && tar -cf archive_description_fuzz/desc.tar FILE_ID.DIZ)
# Side by side: each fuzzer is one process.
declare -A fuzzing
for fuzzer in $fuzzers; do
  seconds=$fuzz_seconds
  # The image reader's inputs are small and its paths few: half a minute
  # covers them.
  if [ "$fuzzer" = iso_image_fuzz ] && [ "$seconds" -gt 30 ]; then
    seconds=30
  fi
  build/fuzz/$fuzzer -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$run/$fuzzer-" "$run/$fuzzer" > "$run/$fuzzer.log" 2>&1 &
  fuzzing[$fuzzer]=$!
done
failed=0
for fuzzer in $fuzzers; do
  if wait "${fuzzing[$fuzzer]}"; then
    echo "$fuzzer: $(grep -m 1 '^Done' "$run/$fuzzer.log")"
  else
    echo "$fuzzer failed; the input that did it is in $run/$fuzzer-*:"
    tail -n 40 "$run/$fuzzer.log"
    failed=1
  fi
done
exit $failed
