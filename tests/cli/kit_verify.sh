# tarvelo-kit verify over the sample CD's installations: whole after a clean
# installation, indirect and direct; then each damage found on its own line
# (a listing removed, DLPATH.LST edited, the guide of another DIR.LST, an
# index with two drive letters, a download path gone), the guide repaired
# with --fix-guide, and a folder without DIR.LST.
exec 2>&1
printf 'yy' | tarvelo 'C:\PCB\IND' K > /dev/null
printf 'y' | tarvelo 'C:\PCB\DIRECT' K /D > /dev/null
# A conference of a CD with one directory fewer, for a guide of another list.
mkdir -p "$SCRATCH/fewer" && cp DIR.LST DIR0* QUORIN02.IDX "$SCRATCH/fewer/"
head -c $((96 * 12)) DIR.LST > "$SCRATCH/fewer/DIR.LST"
(cd "$SCRATCH/fewer" && printf 'y' | tarvelo 'C:\PCB\FEWER' K > /dev/null)
cd "$TARVELO_DRIVE_C/PCB/IND" || exit 1
echo "== clean, indirect and direct"
tarvelo-kit verify
echo "exit $?"
tarvelo-kit verify 'C:\PCB\DIRECT'
echo "exit $?"
echo "== damaged"
rm DIR003
printf '%%C:\\PCB\\OTHER\\QUORIN02.IDX\r\n' > DLPATH.LST
cp ../FEWER/DIR DIR
printf 'Z' | dd of=QUORIN02.IDX bs=1 seek=$(( $(stat -c %s QUORIN02.IDX) - 64 )) conv=notrunc 2>/dev/null
tarvelo-kit verify
echo "exit $?"
echo "== the guide repaired"
tarvelo-kit verify --fix-guide | grep 'guide\|^verify:'
echo "exit ${PIPESTATUS[0]}"
cmp -s DIR ../DIRECT/DIR && echo "the guide is the installer's again"
tarvelo-kit verify | tail -1
echo "== only the guide wrong: fixed, and nothing is left"
cp ../FEWER/DIR ../DIRECT/DIR
tarvelo-kit verify --fix-guide 'C:\PCB\DIRECT' | grep 'guide\|^verify:'
echo "exit ${PIPESTATUS[0]}"
echo "== a download path gone"
mv "$TARVELO_DRIVE_K/MUSIC" "$SCRATCH/music"
tarvelo-kit verify 'C:\PCB\DIRECT'
echo "exit $?"
mv "$SCRATCH/music" "$TARVELO_DRIVE_K/MUSIC"
echo "== nothing to verify"
tarvelo-kit verify "$SCRATCH" 2>&1 | sed "s|$SCRATCH|SCRATCH|"
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit verify a b
echo "exit $?"
