# A CD whose DIR.LST carries an Escape sequence in a download path: with
# direct access the progress line shows it escaped, while DLPATH.LST keeps
# the bytes as the list has them.
mkdir -p "$SCRATCH/cd2"
cp -r "$TARVELO_DRIVE_K"/. "$SCRATCH/cd2/"
cd "$SCRATCH/cd2"
printf '\\\033]0;owned\007\\' | dd of=DIR.LST bs=1 seek=30 conv=notrunc 2> /dev/null
printf 'yy' | tarvelo 'C:\PCB' K /D | grep -a 'owned'
echo "== exit ${PIPESTATUS[1]}"
head -n 1 "$TARVELO_DRIVE_C/PCB/DLPATH.LST" | od -c | head -n 2
