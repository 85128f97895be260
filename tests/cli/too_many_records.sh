# A list of more than 999 records is refused before any record is rewritten,
# also when its count no longer fits 16 bits (65,537 records).
mkdir -p "$SCRATCH/big" "$TARVELO_DRIVE_C/PCB"
cd "$SCRATCH/big"
cp "$TARVELO_DRIVE_K/QUORIN02.IDX" .
for records in 1000 65537; do
  echo "== $records records"
  head -c $((records * 96)) /dev/zero | tr '\0' ' ' > DIR.LST
  printf 'y' | tarvelo 'C:\PCB' K | tail -n 4
  echo "== exit ${PIPESTATUS[1]}"
  cmp DIR.LST "$TARVELO_DRIVE_C/PCB/DIR.LST" && echo "installed DIR.LST untouched"
done
# The toolkit numbers records in 16 bits too, and says so rather than walk a
# wrapped count.
tarvelo-kit list dump DIR.LST 2>&1 | tail -n 1
echo "== exit ${PIPESTATUS[0]}"
