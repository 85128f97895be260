# Symbolic links that lead outside the drives name nothing: the installation
# neither writes nor reads through them, and the toolkit's check does not take
# files outside for present. Links that stay inside work as their targets do,
# and a drive may itself be given as a link.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: it makes POSIX symbolic links" >&2
  exit 77
fi
source "$CLI_DIR/lib.sh"
exec 2>&1
out="$SCRATCH/outside"
mkdir -p "$out"
echo "== C:\\PCB linked outside"
ln -s "$out" "$TARVELO_DRIVE_C/PCB"
printf 'yyyy' | tarvelo 'C:\PCB\CONF' K | tail -n 3
echo "== exit ${PIPESTATUS[1]}"
ls -A "$out"
rm "$TARVELO_DRIVE_C/PCB"

echo "== DLPATH.LST in the target linked to a file outside"
mkdir -p "$TARVELO_DRIVE_C/PCB/CONF"
echo precious > "$out/victim"
ln -s "$out/victim" "$TARVELO_DRIVE_C/PCB/CONF/DLPATH.LST"
printf 'yyyy' | tarvelo 'C:\PCB\CONF' K | tail -n 3
echo "== exit ${PIPESTATUS[1]}"
cat "$out/victim"
rm -r "$TARVELO_DRIVE_C/PCB"

echo "== DIR001 on the CD linked to a file outside"
echo secret > "$out/hostname"
mv DIR001 "$SCRATCH/DIR001.cd"
ln -s "$out/hostname" DIR001
printf 'yyyy' | tarvelo 'C:\PCB\CONF' K | tail -n 3
echo "== exit ${PIPESTATUS[1]}"
grep -rl secret "$TARVELO_DRIVE_C" || echo "no copy of it on C:"
rm DIR001
mv "$SCRATCH/DIR001.cd" DIR001
rm -r "$TARVELO_DRIVE_C/PCB"

echo "== listing check through a link outside"
printf 'yy' | tarvelo 'C:\PCB\IND' K > /dev/null
mv "$TARVELO_DRIVE_K/GAMES" "$out/GAMES"
ln -s "$out/GAMES" "$TARVELO_DRIVE_K/GAMES"
(cd "$TARVELO_DRIVE_C/PCB/IND" && tarvelo-kit listing check --record 4 < /dev/null)
echo "== exit $?"
rm "$TARVELO_DRIVE_K/GAMES"
mv "$out/GAMES" "$TARVELO_DRIVE_K/GAMES"
rm -r "$TARVELO_DRIVE_C/PCB"

echo "== links that stay inside, on a drive given as a link"
mkdir -p "$TARVELO_DRIVE_C/REAL"
ln -s REAL "$TARVELO_DRIVE_C/PCB"
ln -s "$TARVELO_DRIVE_C" "$SCRATCH/c-link"
mv DIR002 "$TARVELO_DRIVE_K/GAMES/DIR002.CD"
ln -s GAMES/DIR002.CD DIR002
printf 'yy' | TARVELO_DRIVE_C="$SCRATCH/c-link" tarvelo 'C:\PCB\CONF' K | tail -n 1
echo "== exit ${PIPESTATUS[1]}"
cmp "$TARVELO_DRIVE_K/GAMES/DIR002.CD" "$TARVELO_DRIVE_C/REAL/CONF/DIR002" &&
  echo "DIR002 copied from its link's target into C:\\REAL\\CONF"
ls -A "$out"
