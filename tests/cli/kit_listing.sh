# The toolkit's list and listing commands on an installed conference: the
# records, the lines of a listing, the check for listed files (through the
# index for an indirect installation, through the download paths for a direct
# one), an abort from the keyboard, and emptying the listings.
exec 2>&1
printf 'yy' | tarvelo 'C:\PCB\IND' K > /dev/null
printf 'y' | tarvelo 'C:\PCB\DIRECT' K /D > /dev/null
cd "$TARVELO_DRIVE_C/PCB/IND" || exit 1
tarvelo-kit list dump
echo "== exit $?"
tarvelo-kit listing lines DIR010
echo "== exit $?"
tarvelo-kit listing check < /dev/null
echo "== exit $?"
rm "$TARVELO_DRIVE_K/GAMES/CHESS40.ZIP"
echo "zipped" > "$TARVELO_DRIVE_K/NEW/AAREADME.ZIP"
rm "$TARVELO_DRIVE_K/NEW/AAREADME.TXT"
tarvelo-kit listing check --from 4 < /dev/null
echo "== exit $?"
cp QUORIN02.IDX EXT.IDX && printf '\001' | dd of=EXT.IDX bs=1 seek=127 conv=notrunc 2>/dev/null
tarvelo-kit listing check --index EXT.IDX --record 1 < /dev/null
echo "== exit $?"
cd "$TARVELO_DRIVE_C/PCB/DIRECT" || exit 1
tarvelo-kit listing check --record 4 --verbose < /dev/null | tr '\r' '\n' | grep -v '^  Parsing Line'
echo "== exit ${PIPESTATUS[0]}"
tarvelo-kit listing check --record 14 < /dev/null
echo "== exit $?"
# The keys wait in a file, so that they are there before the walk ends:
# through a pipe they could come after it on a loaded machine.
printf 'xy' > "$SCRATCH/keys"
tarvelo-kit listing check < "$SCRATCH/keys"
echo "== exit $?"
printf 'xn' > "$SCRATCH/keys"
tarvelo-kit listing check --record 1 < "$SCRATCH/keys"
echo "== exit $?"
tarvelo-kit listing empty
echo "== exit $?"
tarvelo-kit listing empty --yes
echo "== exit $?"
wc -c DIR001 DIR013 | head -2
chmod a-w DIR.LST
tarvelo-kit list dump
echo "== exit $?"
echo "-- sizes of 2 GiB and more, read unsigned"
printf 'BIG.ZIP    3221225472  01-05-93  Three GiB\r\nMAX.ZIP    4294967295  01-05-93  The most\r\n' > BIG.LST
tarvelo-kit listing lines BIG.LST
