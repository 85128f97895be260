# The guide's page splits and layouts for lists of 1, 28, 29, 30, 99, 100 and
# 120 records: every line of DIR. as written.
source "$CLI_DIR/lib.sh"
for count in 1 28 29 30 99 100 120; do
  mkdir -p "$SCRATCH/cd$count"
  (cd "$SCRATCH/cd$count" && manifest_of "$count" | tarvelo-mkcd) || exit 1
  (cd "$SCRATCH/cd$count" && printf 'y' | tarvelo "C:\\G$count" K > /dev/null)
  echo "== $count records: exit $?"
  cat "$TARVELO_DRIVE_C/G$count/DIR"
done
