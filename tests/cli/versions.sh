# --version and --help of the installer and the toolkit: plain text on
# standard output, exit 0, no key awaited (the input below stays open
# without a key for longer than the time allowed). Both programs tell the
# same version; it is shown here as N.N.N so that a release changes no
# golden file.
held() { timeout 2 "$@" < <(sleep 4); }
installer=$(held tarvelo --version)
echo "tarvelo --version: exit $?"
kit=$(held tarvelo-kit --version)
echo "tarvelo-kit --version: exit $?"
echo "$installer" | sed -E 's/ [0-9]+\.[0-9]+\.[0-9]+$/ N.N.N/'
echo "$kit" | sed -E 's/ [0-9]+\.[0-9]+\.[0-9]+$/ N.N.N/'
if [ "${installer#tarvelo }" = "${kit#tarvelo-kit }" ]; then
  echo "the same version"
fi
held tarvelo-kit version | sed -E 's/ [0-9]+\.[0-9]+\.[0-9]+$/ N.N.N/'
echo "== tarvelo --help"
# How a DOS path is typed depends on the host's command line: a POSIX
# shell's single quotes, or cmd's and PowerShell's forms on Windows.
held tarvelo --help > "$SCRATCH/help.txt"
echo "exit $?"
if [ "${TARVELO_EMULATED:-}" = windows ]; then
  grep -q "^In cmd, type DOS paths without quotes" "$SCRATCH/help.txt" &&
    grep -q "^In PowerShell" "$SCRATCH/help.txt" &&
    echo "the typing of DOS paths in this host's terms"
  sed -i -e '/^In cmd, type/,/else Windows/d' "$SCRATCH/help.txt"
else
  grep -q "^Quote DOS paths in a shell: tarvelo 'C:" "$SCRATCH/help.txt" &&
    echo "the typing of DOS paths in this host's terms"
  sed -i -e '/^Quote DOS paths/,/^Drive X:/d' "$SCRATCH/help.txt"
fi
cat "$SCRATCH/help.txt"
echo "== tarvelo-kit version --help"
tarvelo-kit version --help
echo "== tarvelo-kit version extra"
tarvelo-kit version extra 2>&1
echo "exit $?"
echo "== tarvelo -V: one other argument still shows the paged help"
tarvelo -V | head -c 40 | od -c | head -2
