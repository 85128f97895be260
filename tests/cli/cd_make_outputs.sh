# What cd make leaves in OUTDIR: a whole template or the earlier one, never
# a mix (runs refused, failed, killed at each write, or two at once); a
# listing edited by hand is never dropped without --replace; what it reads
# of a real collection (wrapped descriptions, lists in any case, device
# names, old dates, links, sizes past 4 GiB) is listed or said; and the
# image it makes names and dates every file as the listings do, so that the
# CD installed from it passes verify.
source "$CLI_DIR/lib.sh"
need_strace "it kills runs with strace"
need_archives_and_images
exec 2>&1
hide() { sed "s|$SCRATCH|SCRATCH|g"; }
tree=$SCRATCH/tree
out=$SCRATCH/out
mkdir -p "$tree/UTIL" "$tree/GAMES" "$out"
cd "$SCRATCH" || exit 1
long='A shareware manager of the files a BBS offers, with its own viewer for'
long="$long archives of every kind and a menu of its own"
printf 'MANAGER.ZIP %s\r\n' "$long" > "$tree/UTIL/Files.Bbs"
printf 'manager' > "$tree/UTIL/MANAGER.ZIP"
printf 'console' > "$tree/UTIL/con.txt"
printf 'quest' > "$tree/GAMES/QUEST.ZIP"
printf 'old' > "$tree/GAMES/OLD.ZIP"
ln -s QUEST.ZIP "$tree/GAMES/LINK.ZIP"
find "$tree" -type f -exec touch -d '1994-06-02 10:00' {} +
touch -d '1975-01-01 10:00' "$tree/GAMES/OLD.ZIP"
# The listing, and the template as a whole: its files and their bytes.
state() { (cd "$out" && md5sum DIR.LST DIR00? QUORIN02.IDX 2> /dev/null); }

echo "== a device name is refused, or renamed"
tarvelo-kit cd make "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit cd make --dos-names --lines 2 --iso "$SCRATCH/CD.ISO" "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"
cat -v "$out/DIR001" "$out/DIR002"
ls "$out"

echo "== the image names and dates its files as the listings do"
# Each file's directory record: its path, size and the date and time it
# records, as DOS shows them.
python3 - "$SCRATCH/CD.ISO" <<'PYTHON'
import struct, sys
image = open(sys.argv[1], "rb").read()
def walk(extent, size, path):
    at, end = extent * 2048, extent * 2048 + size
    while at < end:
        length = image[at]
        if length == 0:
            at = (at // 2048 + 1) * 2048
            continue
        record = image[at:at + length]
        name = record[33:33 + record[32]]
        when = "%04d-%02d-%02d %02d:%02d" % (1900 + record[18], *record[19:23])
        first, count = struct.unpack_from("<I", record, 2)[0], struct.unpack_from("<I", record, 10)[0]
        if name not in (b"\0", b"\1"):
            full = path + name.decode().split(";")[0]
            if record[25] & 2:
                walk(first, count, full + "/")
            elif not full.startswith(("DIR", "QUORIN")):
                print(full, count, when)
        at += length
root = image[16 * 2048 + 156:16 * 2048 + 190]
walk(struct.unpack_from("<I", root, 2)[0], struct.unpack_from("<I", root, 10)[0], "")
PYTHON
for how in indirect direct; do
  option=$([ $how = direct ] && echo /D)
  printf 'yyy' | TARVELO_DRIVE_K=$SCRATCH/CD.ISO TARVELO_CWD='K:\' \
    tarvelo "C:\\$how" K $option > "$SCRATCH/$how.out" 2>&1
  echo "$how: exit $?, $(grep -ac 'Installation Complete' "$SCRATCH/$how.out") complete"
  (cd "$TARVELO_DRIVE_C" && TARVELO_DRIVE_K=$SCRATCH/CD.ISO \
    tarvelo-kit verify "C:\\$how" 2>&1 | tail -n 1)
done

echo "== a listing edited by hand stops the next run"
printf 'OLD.ZIP             3  01-01-80  Edited by hand\r\nQUEST.ZIP           5  06-02-94\r\n' \
  > "$out/DIR001"
before=$(state)
tarvelo-kit cd make --dos-names "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}, template $([ "$before" = "$(state)" ] && echo untouched)"
tarvelo-kit cd make --dos-names --keep "$tree" "$out" > /dev/null 2>&1
echo "--keep: exit $?"
grep -a OLD "$out/DIR001" | cat -v
printf 'OLD.ZIP             3  01-01-80  Edited again\r\n' > "$out/DIR001"
tarvelo-kit cd make --dos-names --replace "$tree" "$out" > /dev/null 2>&1
echo "--replace: exit $?"
grep -a OLD "$out/DIR001" | cat -v

echo "== refusals write nothing"
before=$(state)
truncate -s 5G "$tree/GAMES/HUGE.ZIP"
tarvelo-kit cd make --dos-names "$tree" "$out" 2>&1 | hide
echo "a file past 4 GiB: exit ${PIPESTATUS[0]}, template $([ "$before" = "$(state)" ] && echo untouched)"
rm "$tree/GAMES/HUGE.ZIP"
printf 'x' > "$tree/GAMES/FUTURE.ZIP"
touch -d '2090-01-01' "$tree/GAMES/FUTURE.ZIP"
tarvelo-kit cd make --dos-names "$tree" "$out" 2>&1 | hide
echo "a date after 2079: exit ${PIPESTATUS[0]}, template $([ "$before" = "$(state)" ] && echo untouched)"
rm "$tree/GAMES/FUTURE.ZIP"
for prefix in 'K:\CON\' 'K:\..\' 'K:\A*\' "$(printf 'K:\\A\tB\\')"; do
  tarvelo-kit cd make --prefix "$prefix" "$tree" "$out" 2>&1 | head -n 1 | cat -v
done
printf 'UTIL\tUtilities\033[5m\n' > "$SCRATCH/areas.txt"
tarvelo-kit cd make --dos-names --areas "$SCRATCH/areas.txt" "$tree" "$out" 2>&1 | hide
echo "control bytes in --areas: exit ${PIPESTATUS[0]}"

echo "== a second run into an OUTDIR that a run holds is refused"
flock "$out/IDXBLOCK.\$\$\$" tarvelo-kit cd make --dos-names "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}, template $([ "$before" = "$(state)" ] && echo untouched)"
rm "$out/IDXBLOCK.\$\$\$"

echo "== two runs at once leave one whole template"
other=$SCRATCH/other
mkdir -p "$other/NEWS"
for i in 1 2 3 4 5 6 7 8; do printf 'n' > "$other/NEWS/N$i.ZIP"; done
mixed=0
for trial in 1 2 3 4 5 6 7 8 9 10; do
  tarvelo-kit cd make --replace "$other" "$out" > /dev/null 2>&1 &
  tarvelo-kit cd make --replace --dos-names "$tree" "$out" > /dev/null 2>&1
  wait
  records=$(($(stat -c %s "$out/DIR.LST") / 96))
  case $records:$(head -c 1 "$out/DIR001") in
    1:N | 2:O) ;;
    *) mixed=$((mixed + 1)) ;;
  esac
done
echo "mixed templates: $mixed"

echo "== a run killed at any write leaves the earlier template, the new one or none"
tarvelo-kit cd make --replace "$other" "$out" > /dev/null 2>&1
new=$(state)
tarvelo-kit cd make --replace --dos-names "$tree" "$out" > /dev/null 2>&1
good=$(state)
strace -f -o "$SCRATCH/trace" -e trace=openat,write,pwrite64,rename,unlink \
  tarvelo-kit cd make --replace "$other" "$out" > /dev/null 2>&1
tarvelo-kit cd make --replace --dos-names "$tree" "$out" > /dev/null 2>&1
killed=0
wrong=0
for syscall in openat write pwrite64 rename unlink; do
  calls=$(grep -c -E "^[0-9]+ +$syscall\(" "$SCRATCH/trace")
  for ((n = 1; n <= calls; n++)); do
    # In a shell of its own, which says nothing of the kill.
    (strace -f -o /dev/null -e trace=$syscall -e inject=$syscall:signal=KILL:when=$n \
      tarvelo-kit cd make --replace "$other" "$out"; true) > /dev/null 2>&1
    killed=$((killed + 1))
    now=$(state)
    if [ -e "$out/DIR.LST" ] && [ "$now" != "$good" ] && [ "$now" != "$new" ]; then
      wrong=$((wrong + 1))
      echo "killed at $syscall $n: a template of two runs"
    fi
    # The next run makes it whole again, whatever was left.
    tarvelo-kit cd make --replace --dos-names "$tree" "$out" > /dev/null 2>&1 ||
      echo "killed at $syscall $n: the next run failed"
    [ "$(state)" = "$good" ] || echo "killed at $syscall $n: the next run differs"
  done
done
echo "runs killed: $([ "$killed" -gt 20 ] && echo many), templates of two runs: $wrong"
