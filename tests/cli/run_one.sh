#!/usr/bin/env bash
# Runs one whole-program test: tests/cli/NAME.sh in a scratch directory with
# drive C: mapped to an empty folder and the sample CD generated in the
# working directory (mapped as drive K:). Its standard output must match
# NAME.stdout byte for byte and its exit code NAME.exit.
# Set UPDATE_GOLDEN=1 to write the golden files from the run instead.
set -u
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bindir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$script")" && pwd)
name=$(basename "$script" .sh)
source_dir=$(cd "$here/../.." && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-cli.XXXXXX")
cleanup() {
  # A test may have mounted a small file system into the scratch area.
  grep -F " $scratch" /proc/mounts | awk '{print $2}' | sort -r |
    while read -r mounted; do umount "$mounted" 2>/dev/null; done
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch" "$scratch.home"
}
trap cleanup EXIT

mkdir -p "$scratch/c" "$scratch/cd"
export TARVELO_DRIVE_C="$scratch/c"
export TARVELO_DRIVE_K="$scratch/cd"
export TARVELO_CONSOLE=cp437
export PATH="$bindir:$PATH"
export SCRATCH="$scratch"
export SAMPLE="$source_dir/examples/sample-cd.txt"
export CLI_DIR="$here"
unset TARVELO_DRIVE_D TARVELO_DRIVE_E TARVELO_DOSBOX_CONF XDG_CONFIG_HOME
# A home of its own: no DOSBox configuration of the user's is found.
mkdir -p "$scratch.home"
export HOME="$scratch.home"

cd "$scratch/cd" || exit 1
if ! tarvelo-mkcd < "$SAMPLE" > "$scratch/mkcd.out" 2>&1; then
  echo "tarvelo-mkcd failed:"; cat "$scratch/mkcd.out"; exit 1
fi

bash "$script" > "$scratch/stdout" 2> "$scratch/stderr" < /dev/null
status=$?

if [ "${UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$scratch/stdout" "$here/$name.stdout"
  echo "$status" > "$here/$name.exit"
  exit 0
fi

if [ "$status" = 77 ]; then
  echo "skipped: $(cat "$scratch/stderr")"
  exit 77
fi
failed=0
if ! cmp -s "$scratch/stdout" "$here/$name.stdout"; then
  echo "standard output differs from $name.stdout:"
  diff <(od -c "$here/$name.stdout") <(od -c "$scratch/stdout") | head -40
  failed=1
fi
expected_status=$(cat "$here/$name.exit")
if [ "$status" != "$expected_status" ]; then
  echo "exit code $status, expected $expected_status"
  failed=1
fi
if [ "$failed" = 1 ]; then
  echo "--- standard error:"; cat "$scratch/stderr"
fi
exit $failed
