#!/usr/bin/env bash
# Runs a Windows program under wine, headless and quiet, in the wine prefix
# that WINEPREFIX names (made on first use; tools/run-tests.sh gives a fresh
# one per run). Host paths in TARVELO_DRIVE_<X> are turned into the Z:\ paths
# by which wine sees them, so that the drives of a test are the same folders
# under Linux and under wine.
set -u
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/tarvelo-wine-$(id -u)}
export WINEDEBUG=-all
# No display, no Mono or Gecko installer dialogs.
export DISPLAY=
export WINEDLLOVERRIDES="mscoree,mshtml="
for variable in $(compgen -e); do
  case $variable in
    TARVELO_DRIVE_?)
      value=${!variable}
      if [ "${value:0:1}" = / ]; then
        export "$variable=Z:${value//\//\\}"
      fi
      ;;
  esac
done
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  /usr/lib/wine/wine64 wineboot -i > /dev/null 2>&1
fi
exec /usr/lib/wine/wine64 "$@"
