# The sample script that the README starts with, over the programs under
# test: its whole transcript, with the temporary folder and the source
# tree's place masked.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  # The Windows programs are built without libansilove, so the sample's
  # picture of the guide is not made there.
  echo "skipped under emulation: the guide's picture needs libansilove" >&2
  exit 77
fi
mkdir -p "$SCRATCH/tmp"
source_dir=$(cd "$CLI_DIR/../.." && pwd)
TMPDIR="$SCRATCH/tmp" TARVELO_BIN=$(dirname "$(command -v tarvelo)") \
  bash "$source_dir/examples/install-sample.sh" 2>&1 |
  sed -e "s|$SCRATCH/tmp/tarvelo-sample\.[A-Za-z0-9]*|/tmp/tarvelo-sample.XXXXXX|g" \
      -e "s|$source_dir/|SOURCE/|g"
exit "${PIPESTATUS[0]}"
