# Run from a directory without templates (3), then with DIR.LST only (4).
mkdir -p "$SCRATCH/empty" "$TARVELO_DRIVE_C/PCB"
cd "$SCRATCH/empty"
printf 'y' | tarvelo 'C:\PCB' K
echo "== exit $?"
cp "$TARVELO_DRIVE_K/DIR.LST" .
printf 'y' | tarvelo 'C:\PCB' K
