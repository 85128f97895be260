#!/usr/bin/env bash
# Installs the Debian packages of tools/test-packages.txt that this machine
# lacks, so that tools/run-tests.sh finds every tool it runs. As root it runs
# apt-get itself, otherwise through sudo; with neither it prints the one
# apt-get line to run as root and fails. --quick looks only at the packages
# marked quick; --dry-run prints the commands instead of running them.
# TARVELO_PACKAGE_LIST names another list in the same form.
set -euo pipefail
usage="usage: tools/install-packages.sh [--quick] [--dry-run]"
quick=0
dry_run=0
for argument in "$@"; do
  case $argument in
    --quick) quick=1 ;;
    --dry-run) dry_run=1 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
list=${TARVELO_PACKAGE_LIST:-$(cd "${BASH_SOURCE[0]%/*}" && pwd)/test-packages.txt}

if ! command -v dpkg-query > /dev/null; then
  echo "set-up: this is no Debian system; install what $list names" \
    "under your system's names, then run the tests" >&2
  exit 0
fi
missing=()
while read -r package mark _; do
  case $package in
    "" | "#"*) continue ;;
  esac
  if [ "$quick" = 1 ] && [ "$mark" != quick ]; then
    continue
  fi
  status=$(dpkg-query -W -f '${db:Status-Status}' "$package" 2> /dev/null || true)
  if [ "$status" != installed ]; then
    missing+=("$package")
  fi
done < "$list"
if [ ${#missing[@]} = 0 ]; then
  exit 0
fi

echo "set-up: installing ${missing[*]}"
install="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" = 0 ]; then
  as_root=""
elif command -v sudo > /dev/null; then
  as_root="sudo "
else
  echo "set-up: these packages are missing, and installing them takes root;" \
    "as root, run" >&2
  echo "  apt-get update && $install" >&2
  exit 1
fi
if [ "$dry_run" = 1 ]; then
  echo "${as_root}apt-get update"
  echo "$as_root$install"
  exit 0
fi
# CI runs without a terminal: no question may wait for an answer.
export DEBIAN_FRONTEND=noninteractive
if ! ${as_root}apt-get update || ! $as_root$install; then
  echo "set-up: apt-get could not install ${missing[*]}" >&2
  exit 1
fi
