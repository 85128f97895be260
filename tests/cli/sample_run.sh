# The sample script that the README starts with, over the programs under
# test: its whole transcript, with the temporary folder and the source
# tree's place masked.
mkdir -p "$SCRATCH/tmp"
source_dir=$(cd "$CLI_DIR/../.." && pwd)
TMPDIR="$SCRATCH/tmp" TARVELO_BIN=$(dirname "$(command -v tarvelo)") \
  bash "$source_dir/examples/install-sample.sh" 2>&1 |
  sed -e "s|$SCRATCH/tmp/tarvelo-sample\.[A-Za-z0-9]*|/tmp/tarvelo-sample.XXXXXX|g" \
      -e "s|$source_dir/|SOURCE/|g"
exit "${PIPESTATUS[0]}"
