# Failures after a good copy: an index template too short to hold its header
# (23), a directory in the way of DLPATH.LST (41) and of the guide DIR. (51).
target="$TARVELO_DRIVE_C/PCB"
mkdir -p "$target" "$SCRATCH/short"
cp DIR.LST DIR0?? "$SCRATCH/short"
head -c 100 QUORIN02.IDX > "$SCRATCH/short/QUORIN02.IDX"
(cd "$SCRATCH/short" && printf 'y' | tarvelo 'C:\PCB' K)
echo "== exit $?"
mkdir "$target/DLPATH.LST"
printf 'y' | tarvelo 'C:\PCB' K
echo "== exit $?"
rmdir "$target/DLPATH.LST"
mkdir "$target/DIR"
printf 'y' | tarvelo 'C:\PCB' K /D
