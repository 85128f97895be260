# A list of 1,000 records is refused before any record is rewritten.
mkdir -p "$SCRATCH/big" "$TARVELO_DRIVE_C/PCB"
cd "$SCRATCH/big"
cp "$TARVELO_DRIVE_K/QUORIN02.IDX" .
head -c 96000 /dev/zero | tr '\0' ' ' > DIR.LST
printf 'y' | tarvelo 'C:\PCB' K
status=$?
cmp DIR.LST "$TARVELO_DRIVE_C/PCB/DIR.LST" && echo "installed DIR.LST untouched"
exit $status
