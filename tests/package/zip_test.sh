#!/usr/bin/env bash
# Packs a configured and built Windows tree (BUILDDIR, the windows preset)
# into its .zip and checks what a sysop unpacks: one folder holding the two
# programs, README.txt, LICENSE.txt, NEWS.txt and both manual pages as text,
# and nothing else; every text file with CR LF line ends and no terminal
# overstrikes; the manual pages naming the product and version; and, where
# wine is at hand, both programs telling their version from the folder.
set -euo pipefail
build=$(cd "${1:?usage: zip_test.sh BUILDDIR}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
(cd "$build" && cpack -G ZIP -B "$work/out" > "$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"; exit 1
}
zip=$(ls "$work"/out/*.zip)
echo "package: $(basename "$zip")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
failed=0

folder=tarvelo-$version-win64
expected="$folder/LICENSE.txt
$folder/NEWS.txt
$folder/README.txt
$folder/tarvelo-kit.exe
$folder/tarvelo-kit.txt
$folder/tarvelo.exe
$folder/tarvelo.txt"
found=$(cd "$work/unpacked" && find . -mindepth 1 -not -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$expected" ]; then
  echo "the zip holds:"
  echo "$found"
  echo "expected:"
  echo "$expected"
  failed=1
fi

for text in "$work/unpacked/$folder"/*.txt; do
  name=${text##*/}
  if [ ! -s "$text" ]; then
    echo "$name is empty"
    failed=1
  elif grep -q -v $'\r$' "$text"; then
    echo "$name has lines that do not end in CR LF"
    failed=1
  elif grep -q $'\b' "$text"; then
    echo "$name has backspaces in it"
    failed=1
  fi
done
for page in tarvelo tarvelo-kit; do
  if ! tail -n 1 "$work/unpacked/$folder/$page.txt" | grep -q "^Tarvelo $version .* Tarvelo $version"$'\r$'; then
    echo "$page.txt does not end by naming Tarvelo $version"
    failed=1
  fi
done

if [ -x /usr/lib/wine/wine64 ]; then
  for program in tarvelo tarvelo-kit; do
    shown=$("$top/tools/wine-run.sh" "$work/unpacked/$folder/$program.exe" --version < /dev/null |
      tr -d '\r')
    echo "$shown"
    if [ "$shown" != "$program $version" ]; then
      echo "expected: $program $version"
      failed=1
    fi
  done
fi
if [ "$failed" = 0 ]; then
  echo "the zip holds what a Windows sysop needs"
fi
exit $failed
