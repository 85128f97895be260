#!/usr/bin/env bash
# Builds Tarvelo, writes the sample CD into a temporary folder that stands for
# drive K:, installs its conference into C:\PCB\CONF0010 on a temporary drive
# C: (answering the prompts from a script) and shows what the installer wrote.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset ci > /dev/null
cmake --build --preset ci --target tarvelo tarvelo-mkcd tarvelo-kit > /dev/null
bin="$top/build/ci"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-sample.XXXXXX")
mkdir -p "$work/c" "$work/cd"
export TARVELO_DRIVE_C="$work/c"
export TARVELO_DRIVE_K="$work/cd"
cd "$work/cd"
"$bin/tarvelo-mkcd" < "$top/examples/sample-cd.txt"

echo "== tarvelo C:\\PCB\\CONF0010 K   (drive C: is $work/c, the CD K: is $work/cd)"
status=0
printf 'y\ny\ny\n' | "$bin/tarvelo" 'C:\PCB\CONF0010' K || status=$?
echo "== exit code $status"
target="$work/c/PCB/CONF0010"
echo "== files written to C:\\PCB\\CONF0010"
ls -l "$target"
echo "== DLPATH.LST"
od -c "$target/DLPATH.LST"
echo "== DIR.LST records"
"$bin/tarvelo-kit" list dump "C:\\PCB\\CONF0010\\DIR.LST" || true
echo "== every listed file looked up through the installed index"
(cd "$target" && "$bin/tarvelo-kit" listing check < /dev/null) || true
echo "== the Quick Reference Guide DIR. as callers see it (tarvelo-kit show)"
TARVELO_CONSOLE=utf8 "$bin/tarvelo-kit" show --no-pause 'C:\PCB\CONF0010\DIR' | cat
"$bin/tarvelo-kit" show --html 'C:\PCB\CONF0010\DIR.HTM' 'C:\PCB\CONF0010\DIR'
echo "== the guide as a web page: $target/DIR.HTM"
if "$bin/tarvelo-kit" show --png 'C:\PCB\CONF0010\DIR.PNG' 'C:\PCB\CONF0010\DIR'; then
  echo "== the guide as a picture: $target/DIR.PNG"
fi
echo "== everything stays in $work"
exit "$status"
