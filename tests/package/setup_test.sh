#!/usr/bin/env bash
# The test command's set-up (tools/install-packages.sh) over a small list in
# its own form: the real dpkg-query says which packages are missing (two
# names that no system has), and stand-ins for id, sudo and apt-get, alone on
# PATH, say who runs it and write down what would be run. Also checks that
# every line of the real list reads as a package, with or without "quick".
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dpkg_query=$(command -v dpkg-query || true)
if [ -z "$dpkg_query" ]; then
  echo "skipped: dpkg-query is not installed" >&2
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
unset DEBIAN_FRONTEND

# dpkg and coreutils are essential: installed wherever dpkg-query is.
cat > "$work/list" << 'EOF'
# a comment, then a blank line

dpkg quick
tarvelo-absent-one quick
coreutils
tarvelo-absent-two
EOF
grep -v absent "$work/list" > "$work/installed-list"

mkdir "$work/bin"
ln -s "$dpkg_query" "$work/bin/dpkg-query"
cat > "$work/bin/id" << 'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
cat > "$work/bin/apt-get" << 'EOF'
#!/bin/sh
echo "DEBIAN_FRONTEND=$DEBIAN_FRONTEND apt-get $*" >> "$FAKE_LOG"
exit "${FAKE_APT_STATUS:-0}"
EOF
cat > "$work/bin/sudo" << 'EOF'
#!/bin/sh
echo "sudo $*" >> "$FAKE_LOG"
EOF
chmod +x "$work/bin/id" "$work/bin/apt-get" "$work/bin/sudo"
bash=$(command -v bash)

install="apt-get install -y --no-install-recommends"
root="DEBIAN_FRONTEND=noninteractive apt-get"
# name | uid | sudo on PATH | list | arguments | apt-get's status | exit code |
# what is run (lines joined by ";") | what stderr holds
cases=(
  "as root|0|no|list||0|0|$root update;$root ${install#apt-get } tarvelo-absent-one tarvelo-absent-two|"
  "quick|0|no|list|--quick|0|0|$root update;$root ${install#apt-get } tarvelo-absent-one|"
  "through sudo|1000|yes|list||0|0|sudo apt-get update;sudo $install tarvelo-absent-one tarvelo-absent-two|"
  "no sudo|1000|no|list||0|1||apt-get update && $install tarvelo-absent-one tarvelo-absent-two"
  "nothing missing|1000|no|installed-list||0|0||"
  "dry run|0|no|list|--dry-run|0|0||"
  "apt-get fails|0|no|list|--quick|100|1|$root update|apt-get could not install tarvelo-absent-one"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name uid sudo list arguments apt_status expected_code expected_ran \
    expected_error <<< "$entry"
  : > "$work/log"
  if [ "$sudo" = no ]; then
    mv "$work/bin/sudo" "$work/sudo"
  fi
  code=0
  PATH=$work/bin FAKE_UID=$uid FAKE_LOG=$work/log FAKE_APT_STATUS=$apt_status \
    TARVELO_PACKAGE_LIST=$work/$list \
    "$bash" "$top/tools/install-packages.sh" $arguments > "$work/out" 2> "$work/err" || code=$?
  if [ -f "$work/sudo" ]; then
    mv "$work/sudo" "$work/bin/sudo"
  fi
  ran=$(paste -s -d ';' "$work/log")
  if [ "$code" != "$expected_code" ]; then
    echo "$name: exit code $code, expected $expected_code"
    failed=1
  fi
  if [ "$ran" != "$expected_ran" ]; then
    echo "$name: ran \"$ran\", expected \"$expected_ran\""
    failed=1
  fi
  if [ -n "$expected_error" ] && ! grep -qF -- "$expected_error" "$work/err"; then
    echo "$name: stderr lacks \"$expected_error\":"
    cat "$work/err"
    failed=1
  fi
done

# The dry run shows what the run through sudo would do, and does none of it.
: > "$work/log"
PATH=$work/bin FAKE_UID=1000 FAKE_LOG=$work/log TARVELO_PACKAGE_LIST=$work/list \
  "$bash" "$top/tools/install-packages.sh" --dry-run > "$work/out"
printf 'sudo apt-get update\nsudo %s tarvelo-absent-one tarvelo-absent-two\n' \
  "$install" > "$work/expected"
if ! tail -n 2 "$work/out" | diff "$work/expected" - || [ -s "$work/log" ]; then
  echo "dry run through sudo: other commands than the above"
  failed=1
fi

# Each line of the real list is a comment, blank, or a package name that
# Debian allows, with "quick" or nothing after it.
if grep -v -E '^(#.*|[a-z0-9][a-z0-9+.-]+( quick)?|)$' "$top/tools/test-packages.txt"; then
  echo "tools/test-packages.txt: the lines above are no package"
  failed=1
fi
if [ "$failed" = 0 ]; then
  echo "set-up installs what is missing"
fi
exit $failed
