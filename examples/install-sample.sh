#!/usr/bin/env bash
# Builds Tarvelo (the release preset: a compiler and CMake are all it
# needs), writes the sample CD into a temporary folder that stands for drive
# K:, installs its conference into C:\PCB\CONF0010 on a temporary drive C:
# (answering the prompts from this script) and shows what the installer
# wrote. With TARVELO_BIN set to a folder that holds tarvelo, tarvelo-kit
# and tarvelo-mkcd, those programs are used and nothing is built.
set -euo pipefail
export LC_COLLATE=C  # files listed in byte order
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if [ -n "${TARVELO_BIN:-}" ]; then
  bin=$(cd "$TARVELO_BIN" && pwd)
else
  echo "== building the release preset into build/release"
  log=$(mktemp "${TMPDIR:-/tmp}/tarvelo-build.XXXXXX")
  # TARVELO_JOBS asks for fewer build jobs than one a core.
  jobs=${TARVELO_JOBS:-$(nproc 2>/dev/null || echo 2)}
  case $jobs in
    '' | *[!0-9]* | 0) echo "TARVELO_JOBS must be a number of jobs, 1 or more" >&2; exit 2 ;;
  esac
  if ! { cmake --preset release && cmake --build --preset release -j "$jobs" \
      --target tarvelo tarvelo-kit tarvelo-mkcd; } > "$log" 2>&1; then
    cat "$log"
    echo "== the build failed; its output is above"
    exit 1
  fi
  rm -f "$log"
  bin="$top/build/release"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-sample.XXXXXX")
mkdir -p "$work/c" "$work/cd"
export TARVELO_DRIVE_C="$work/c"
export TARVELO_DRIVE_K="$work/cd"
cd "$work/cd"
"$bin/tarvelo-mkcd" < "$top/examples/sample-cd.txt"

echo "== tarvelo 'C:\\PCB\\CONF0010' K"
echo "   drive C: is $work/c, the CD K: is $work/cd;"
echo "   this script answers y to each prompt, shown after it"
# The answers are read without echo, so the script writes each one after
# its prompt.
set +e
printf 'y\ny\n' | "$bin/tarvelo" 'C:\PCB\CONF0010' K |
  sed 's/(Y or N) ? $/(Y or N) ? y/'
status=${PIPESTATUS[1]}
set -e
echo "== exit code $status"
target="$work/c/PCB/CONF0010"
echo "== files written to C:\\PCB\\CONF0010 ($target)"
for file in "$target"/*; do
  printf '   %-12s %6d bytes\n' "$(basename "$file")" "$(wc -c < "$file")"
done
echo "== DLPATH.LST (each line ends in CR LF on the disk)"
tr -d '\r' < "$target/DLPATH.LST"
echo "== DIR.LST through tarvelo-kit list dump: record, listing file, download path, description"
"$bin/tarvelo-kit" list dump "C:\\PCB\\CONF0010\\DIR.LST" || true
echo "== every listed file looked up through the installed index"
(cd "$target" && "$bin/tarvelo-kit" listing check < /dev/null) || true
echo "== the Quick Reference Guide DIR. as callers see it (tarvelo-kit show)"
TARVELO_CONSOLE=utf8 "$bin/tarvelo-kit" show --color=always --no-pause 'C:\PCB\CONF0010\DIR' | cat
"$bin/tarvelo-kit" show --html 'C:\PCB\CONF0010\DIR.HTM' 'C:\PCB\CONF0010\DIR'
echo "== the guide as a web page: $target/DIR.HTM"
if "$bin/tarvelo-kit" show --png 'C:\PCB\CONF0010\DIR.PNG' 'C:\PCB\CONF0010\DIR'; then
  echo "== the guide as a picture: $target/DIR.PNG"
fi
echo "== what to look at next"
echo "   everything stays in $work; the BBS would see it as C:\\PCB\\CONF0010"
echo "   man -l $top/man/tarvelo.1 and man -l $top/man/tarvelo-kit.1"
echo "   README.md: installing a real CD under DOSBox, dosemu2 or Windows, then the"
echo "   conference's settings in the BBS's setup and tarvelo-kit listing check"
exit "$status"
