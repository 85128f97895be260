#!/usr/bin/env bash
# Packs a configured and built tree (BUILDDIR, the release build) into a
# .deb, unpacks it into a temporary root as dpkg would install it and runs
# what it installed: both programs' --version (which must tell the
# project's version), the manual pages (lint-clean, rendered, naming the
# product and version), and the toolkit's bash completion, which must offer
# every group and command that the toolkit's own help lists. Also checks
# that the package depends on nothing beyond the C and C++ runtime libraries
# and what the build was told to add (TARVELO_PACKAGE_DEPENDS), and, where
# lintian is installed, that it finds nothing to report, not even at its
# informational level.
set -euo pipefail
build=$(cd "${1:?usage: deb_test.sh BUILDDIR}" && pwd)
for tool in cpack dpkg-deb mandoc; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
extra=$(cache_value TARVELO_PACKAGE_DEPENDS)
# The display library, where the build found it, draws show --png; it is
# loaded only then, so the package recommends it.
ansilove=0
case $(cache_value ANSILOVE_LIBRARY) in
  "" | *NOTFOUND | NO) ;;
  *) ansilove=1 ;;
esac
# libarchive, where the build found it, reads the descriptions kept in
# archives for cd make.
case $(cache_value ARCHIVE_LIBRARY) in
  "" | *NOTFOUND | NO) ;;
  *) extra="$extra libarchive13" ;;
esac
# zlib, where the build found it, inflates the deflated descriptions of ZIP
# archives.
case $(cache_value ZLIB_LIBRARY_RELEASE)$(cache_value ZLIB_LIBRARY) in
  "" | *NOTFOUND | NO) ;;
  *) extra="$extra zlib1g" ;;
esac
# libisofs, where the build found it, writes cd make's images.
case $(cache_value ISOFS_LIBRARY) in
  "" | *NOTFOUND | NO) ;;
  *) extra="$extra libisofs6" ;;
esac

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"; exit 1
}
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
failed=0
recommends=$(dpkg-deb -f "$deb" Recommends)
if [ "$ansilove" = 1 ] && [[ $recommends != *libansilove1* ]]; then
  echo "built with libansilove, and the package does not recommend it: $recommends"
  failed=1
fi
if command -v lintian > /dev/null; then
  # lintian warns on stderr when run as root, as CI does.
  lintian --display-info --fail-on error,warning,info "$deb" 2> "$work/lintian.err" || {
    cat "$work/lintian.err"
    echo "lintian finds fault with the package"
    failed=1
  }
else
  echo "lintian is not installed: the package is not linted"
fi
allowed=" libc6 libstdc++6 libgcc-s1 $(echo "$extra" | tr ';,' '  ') "
for dependency in $(echo "$depends" | sed 's/([^)]*)//g' | tr ',|' '  '); do
  if [[ $allowed != *" $dependency "* ]]; then
    echo "unexpected dependency: $dependency"
    failed=1
  fi
done

# The extractors that cd make starts are suggested, not depended on.
suggests=$(dpkg-deb -f "$deb" Suggests)
echo "suggests: $suggests"
for extractor in arj nomarch arc lhasa unar; do
  if [[ ", $suggests, " != *[\ \|,]"$extractor"[\ ,]* ]]; then
    echo "the package does not suggest $extractor"
    failed=1
  fi
done

root=$work/root
dpkg -x "$deb" "$root"
for program in tarvelo tarvelo-kit; do
  shown=$("$root/usr/bin/$program" --version < /dev/null)
  echo "$shown"
  if [ "$shown" != "$program $version" ]; then
    echo "expected: $program $version"
    failed=1
  fi
done

for page in tarvelo tarvelo-kit; do
  manual=$root/usr/share/man/man1/$page.1.gz
  mandoc -Tlint -Wwarning "$manual" || failed=1
  rendered=$(mandoc -Tutf8 "$manual" | col -b)
  echo "$rendered" | head -n 4
  if ! tail -n 1 <<< "$rendered" | grep -q "^Tarvelo $version[[:space:]].*Tarvelo $version$"; then
    echo "$page(1) does not end by naming Tarvelo $version"
    failed=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    if ! grep -q "^$section" <<< "$rendered"; then
      echo "$page(1) has no $section section"
      failed=1
    fi
  done
done

# Every group and command of `tarvelo-kit --help` and every command of each
# group's --help is offered by the completion. A list that reads as empty
# fails: a heading the help no longer prints would check nothing.
kit=$root/usr/bin/tarvelo-kit
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
           _tarvelo_kit; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$root/usr/share/bash-completion/completions/tarvelo-kit" "$@"
}
listed() { sed -n "/^$1:\$/,/^\$/s/^  \([a-z-]*\) .*/\1/p"; }
offered=$(complete_words tarvelo-kit "")
names=$("$kit" --help | listed "commands and groups")
if [ -z "$names" ]; then
  echo "tarvelo-kit --help lists no commands and groups"
  failed=1
fi
for name in $names; do
  if ! grep -qx "$name" <<< "$offered"; then
    echo "completion lacks $name"
    failed=1
  fi
  case $("$kit" "$name" --help | head -n 1) in
    *"<command> [arguments]") ;;
    *) continue ;;
  esac
  commands=$("$kit" "$name" --help | listed commands)
  if [ -z "$commands" ]; then
    echo "tarvelo-kit $name --help lists no commands"
    failed=1
  fi
  offered_commands=$(complete_words tarvelo-kit "$name" "")
  for command in $commands; do
    if ! grep -qx "$command" <<< "$offered_commands"; then
      echo "completion lacks the command $name $command"
      failed=1
    fi
  done
done
if [ "$failed" = 0 ]; then
  echo "installed package works"
fi
exit $failed
