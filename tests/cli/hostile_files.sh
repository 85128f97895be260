# Files that are not what their names say: FIFOs, devices, directories and
# links where the programs read or replace a file. Each is refused at once
# with one line, never waited on; plan foretells what the installer does; a
# listing emptied through a link to the list, or to another conference's
# list, is refused.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: it makes POSIX links and FIFOs" >&2
  exit 77
fi
source "$CLI_DIR/lib.sh"
need_iso_maker
exec 2>&1
scrub() { sed -e 's|[^ "]*/tarvelo-cli\.[^/]*/|SCRATCH/|g'; }
cd_dir=$PWD
c=$TARVELO_DRIVE_C
limit() { timeout -k 2 10 "$@"; }

echo "== plan against the installer"
# Each case: a folder to run in, how to make it, the target.
make_case() {  # NAME
  rm -rf "$SCRATCH/case" "$c/PCB"
  mkdir -p "$SCRATCH/case" "$c/PCB/T"
  cp -a "$cd_dir/." "$SCRATCH/case/"
  case $1 in
    list-link-out) ln -s /etc/hostname "$c/PCB/T/DIR.LST" ;;
    index-link-out) ln -s /etc/hostname "$c/PCB/T/QUORIN02.IDX" ;;
    listing-link-out) ln -s /etc/hostname "$c/PCB/T/DIR001" ;;
    dlpath-link-out) ln -s /etc/hostname "$c/PCB/T/DLPATH.LST" ;;
    guide-link-out) ln -s /etc/hostname "$c/PCB/T/DIR" ;;
    list-link-loop) ln -s DIR.LST "$c/PCB/T/DIR.LST" ;;
    guide-link-loop) ln -s DIR "$c/PCB/T/DIR" ;;
    cd-list-fifo) rm "$SCRATCH/case/DIR.LST" && mkfifo "$SCRATCH/case/DIR.LST" ;;
    cd-index-fifo) rm "$SCRATCH/case/QUORIN02.IDX" && mkfifo "$SCRATCH/case/QUORIN02.IDX" ;;
    cd-listing-fifo) rm "$SCRATCH/case/DIR003" && mkfifo "$SCRATCH/case/DIR003" ;;
    target-listing-fifo) mkfifo "$c/PCB/T/DIR002" ;;
    target-guide-dir) mkdir "$c/PCB/T/DIR" ;;
    cd-index-truncated) head -c 1000 "$cd_dir/QUORIN02.IDX" > "$SCRATCH/case/QUORIN02.IDX" ;;
  esac
}
for what in list-link-out index-link-out listing-link-out dlpath-link-out guide-link-out \
  list-link-loop guide-link-loop cd-list-fifo cd-index-fifo cd-listing-fifo \
  target-listing-fifo target-guide-dir cd-index-truncated; do
  make_case "$what"
  planned=$( (cd "$SCRATCH/case" && limit tarvelo-kit plan 'C:\PCB\T' K > "$SCRATCH/plan.out"); echo $?)
  make_case "$what"
  installed=$( (cd "$SCRATCH/case" && printf 'yyyy' | limit tarvelo 'C:\PCB\T' K > "$SCRATCH/install.out"); echo $?)
  echo "$what: plan $planned, tarvelo $installed"
  grep -a '^warning' "$SCRATCH/plan.out"
  grep -a '^ERROR\|^tarvelo' "$SCRATCH/install.out" | scrub
done

echo "== plan against the installer from an image whose DIR002 lies past its end"
mkiso -o "$SCRATCH/cd.iso" "$cd_dir"
at=$(grep -obUaP 'DIR002\.;1' "$SCRATCH/cd.iso" | head -n 1 | cut -d: -f1)
printf '\377\377\377\177' | dd of="$SCRATCH/cd.iso" bs=1 seek=$((at - 33 + 10)) conv=notrunc 2>/dev/null
rm -rf "$c/PCB"
planned=$(cd "$SCRATCH" && TARVELO_DRIVE_K=$SCRATCH/cd.iso TARVELO_CWD='K:\' \
  limit tarvelo-kit plan 'C:\PCB\T' K > "$SCRATCH/plan.out" 2>&1; echo $?)
installed=$(cd "$SCRATCH" && printf 'yyyy' | TARVELO_DRIVE_K=$SCRATCH/cd.iso TARVELO_CWD='K:\' \
  limit tarvelo 'C:\PCB\T' K > "$SCRATCH/install.out" 2>&1; echo $?)
echo "image-past-end: plan $planned, tarvelo $installed"
grep -a '^ERROR' "$SCRATCH/install.out"

echo "== a FIFO among an installed conference's listings"
(printf 'yyy' | tarvelo 'C:\CONF' K > /dev/null)
rm "$c/CONF/DIR003" && mkfifo "$c/CONF/DIR003"
mkfifo "$SCRATCH/pipe"
cd "$c/CONF" || exit 1
while read -r command; do
  limit tarvelo-kit $command > "$SCRATCH/kit.out" 2>&1 < /dev/null
  echo "$command: exit $?"
  grep 'DIR003\|pipe' "$SCRATCH/kit.out" | scrub
done <<'COMMANDS'
verify
verify --fix-guide
listing check
listing empty --yes
listing lines DIR003
index dump DIR003
list dump DIR003
index lookup DIR003 X.ZIP
show --plain DIR003
show --plain ../../pipe
COMMANDS
cd "$cd_dir" || exit 1
printf 'yyy' | limit tarvelo 'C:\CONF' K > "$SCRATCH/install.out" 2>&1
echo "installed over it: exit $?"
grep -a '^ERROR' "$SCRATCH/install.out"

echo "== listing empty through links and second names"
rm -rf "$c/CONF" "$c/OTHER"
(printf 'yyy' | tarvelo 'C:\CONF' K > /dev/null)
(printf 'yyy' | tarvelo 'C:\OTHER' K > /dev/null)
cd "$c/CONF" || exit 1
ln -sf DIR.LST DIR001
ln -sf ../OTHER/DIR.LST DIR002
ln -f DLPATH.LST DIR003
ln -sf DIR DIR004
ln -sf DIR006 DIR005
md5sum ./* ../OTHER/* > ../before.md5
limit tarvelo-kit listing empty --yes < /dev/null
echo "exit $?"
md5sum -c --quiet ../before.md5 && echo "nothing changed"
rm DIR001 DIR002 DIR003 DIR004
limit tarvelo-kit listing empty --yes < /dev/null
echo "exit $?"
grep ' \.\./OTHER/' ../before.md5 | md5sum -c --quiet && echo "the other conference is unchanged"

echo "== inputs without end"
cd "$SCRATCH" || exit 1
(limit tarvelo-kit index build 'C:\Z.IDX' < /dev/zero; echo "exit $?")
(limit tarvelo-kit index build 'C:\Z.IDX' /dev/zero; echo "exit $?")
[ -e "$c/Z.IDX" ] || echo "no index written"

echo "== listed sizes past 4 GiB"
rm -rf "$c/CONF" && (cd "$cd_dir" && printf 'yyy' | tarvelo 'C:\CONF' K > /dev/null)
cd "$c/CONF" || exit 1
printf 'HUGE%d.ZIP  1999999998  01-01-93  Part %d\r\n' 1 1 2 2 3 3 > DIR001
limit tarvelo-kit listing check --record 1 --verbose < /dev/null | tr '\r' '\n' | grep -a 'size\|listed'
