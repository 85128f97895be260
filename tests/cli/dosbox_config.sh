# Drives from a DOSBox configuration: a mount line for C: and an imgmount
# line for K:, both with blanks in quoted paths, among comments and lines
# Tarvelo cannot take (each named once); TARVELO_DRIVE_<X> wins over a line;
# a drive the configuration leaves out is named with the configuration;
# `auto` takes the highest version; what is not a configuration file (a
# device, a FIFO, a directory, one too big) is refused at once, a long line
# is cut where it is named, and a flood of bad lines gives a bounded warning.
source "$CLI_DIR/lib.sh"
need_iso_maker
mkdir -p "$SCRATCH/my bbs" "$SCRATCH/cd images" "$SCRATCH/other"
mkiso -o "$SCRATCH/cd images/quorin 02.iso" .
export HOME=$SCRATCH
cat > "$SCRATCH/dosbox.conf" <<'CONF'
[sdl]
fullscreen=false
[autoexec]
# the BBS and its CD
mount c "~/my bbs" -freesize 1024
IMGMOUNT K "~/cd images/quorin 02.iso" -t iso
imgmount a ~/floppy.img -t floppy
imgmount d "~/one.iso" "~/two.iso" -t iso
c:
CONF
unset TARVELO_DRIVE_C TARVELO_DRIVE_K
export TARVELO_DOSBOX_CONF=$SCRATCH/dosbox.conf
cd "$SCRATCH" || exit 1
echo "== C: and K: from the configuration"
printf 'yyy' | TARVELO_CWD='K:\' tarvelo 'C:\CONF' K 2>&1 | tail -n 2 | sed "s|$SCRATCH|SCRATCH|"
echo "== exit ${PIPESTATUS[1]}"
ls "$SCRATCH/my bbs/CONF" | tr '\n' ' '
echo
echo "== plan tells the same on standard error"
TARVELO_CWD='K:\' tarvelo-kit plan 'C:\CONF2' K 2>&1 > /dev/null | grep 'keeps its own'
echo
echo "== TARVELO_DRIVE_C wins over the mount line"
printf 'yyy' | TARVELO_DRIVE_C=$SCRATCH/other TARVELO_CWD='K:\' tarvelo 'C:\CONF' K 2>&1 |
  sed "s|$SCRATCH|SCRATCH|" | grep 'warning\|Complete'
echo "== exit ${PIPESTATUS[1]}"
ls "$SCRATCH/other/CONF" | tr '\n' ' '
echo
echo "== a drive the configuration does not mount"
printf 'yyy' | TARVELO_CWD='K:\' tarvelo 'E:\CONF' K 2>&1 | sed "s|$SCRATCH|SCRATCH|" | grep 'tarvelo:\|ERROR'
echo "== exit ${PIPESTATUS[1]}"
echo "== a configuration that is not there"
TARVELO_DOSBOX_CONF=$SCRATCH/none.conf TARVELO_CWD='K:\' tarvelo 'C:\CONF' K < /dev/null 2>&1 |
  sed "s|$SCRATCH|SCRATCH|" | grep 'tarvelo:'
echo "== exit ${PIPESTATUS[0]}"
echo "== auto: DOSBox Staging's own configuration"
mkdir -p "$SCRATCH/.config/dosbox"
cp "$SCRATCH/dosbox.conf" "$SCRATCH/.config/dosbox/dosbox-staging.conf"
rm -rf "$SCRATCH/my bbs/CONF"
printf 'yyy' | TARVELO_DOSBOX_CONF=auto XDG_CONFIG_HOME= TARVELO_CWD='K:\' tarvelo 'C:\CONF' K 2>&1 |
  sed "s|$SCRATCH|SCRATCH|" | grep 'warning\|Complete'
echo "== auto: of DOSBox's own, the highest version"
rm "$SCRATCH/.config/dosbox/dosbox-staging.conf"
mkdir -p "$SCRATCH/.dosbox" "$SCRATCH/old" "$SCRATCH/new"
for version in 0.74:old 0.74-3:new; do
  printf '[autoexec]\nmount c %s\nimgmount k "%s" -t iso\n' "$SCRATCH/${version#*:}" \
    "$SCRATCH/cd images/quorin 02.iso" > "$SCRATCH/.dosbox/dosbox-${version%:*}.conf"
done
printf 'yyy' | TARVELO_DOSBOX_CONF=auto XDG_CONFIG_HOME= TARVELO_CWD='K:\' tarvelo 'C:\CONF' K > /dev/null 2>&1
echo "== exit $?"
ls "$SCRATCH/old" "$SCRATCH/new" | sed "s|$SCRATCH|SCRATCH|"
echo "== what is no configuration: refused at once, in one line"
mkfifo "$SCRATCH/fifo.conf"
head -c 2000000 /dev/zero | tr '\0' 'x' > "$SCRATCH/big.conf"
for conf in /dev/zero "$SCRATCH/fifo.conf" "$SCRATCH" "$SCRATCH/big.conf"; do
  TARVELO_DOSBOX_CONF=$conf TARVELO_CWD='K:\' timeout -k 5 20 tarvelo 'C:\CONF' K < /dev/null 2>&1 |
    sed "s|$SCRATCH|SCRATCH|" | grep 'TARVELO_DOSBOX_CONF'
done
echo "== a long line is cut, and many bad lines give a bounded warning"
{
  echo '[autoexec]'
  echo "mount $(head -c 50000 /dev/zero | tr '\0' 'y')"
  for i in $(seq 1 3000); do echo "mount q rel$i"; done
} > "$SCRATCH/bad.conf"
TARVELO_DOSBOX_CONF=$SCRATCH/bad.conf TARVELO_CWD='K:\' tarvelo 'C:\CONF' K < /dev/null 2> "$SCRATCH/bad.err" > /dev/null
grep -c 'warning' "$SCRATCH/bad.err"
awk '{ if (length($0) > longest) longest = length($0) } END { print "longest line", longest < 300 ? "under 300" : longest }' "$SCRATCH/bad.err"
grep 'more warnings' "$SCRATCH/bad.err" | sed "s|$SCRATCH|SCRATCH|"
echo "== auto, and no configuration anywhere"
mkdir -p "$SCRATCH/bare"
(cd "$SCRATCH/bare" && unset XDG_CONFIG_HOME && HOME=$SCRATCH/bare TARVELO_DOSBOX_CONF=auto \
  TARVELO_DRIVE_K=$SCRATCH/cd tarvelo-kit list dump 'K:\DIR.LST' 2>&1 |
  sed "s|$SCRATCH|SCRATCH|g" | head -2)
echo "== auto finds what each DOSBox finds; of several, the one taken and why"
places=$SCRATCH/places
mkdir -p "$places/cwd" "$places/c-staging" "$places/c-flatpak" "$places/c-x" "$places/c-classic" "$places/c-local"
conf_for() { printf '[autoexec]\nmount c %s\n' "$places/c-$1"; }
staging_dir=$places/.var/app/io.github.dosbox-staging/config/dosbox
mkdir -p "$staging_dir" "$places/.config/dosbox-x" "$places/.dosbox"
conf_for flatpak > "$staging_dir/dosbox-staging.conf"
conf_for x > "$places/.config/dosbox-x/dosbox-x-2024.07.01.conf"
conf_for classic > "$places/.dosbox/dosbox-0.74-3.conf"
which_c() {
  (cd "$places/cwd" && unset XDG_CONFIG_HOME && HOME=$places TARVELO_DOSBOX_CONF=auto \
    tarvelo-kit plan 'C:\X' K 2>&1 | grep -E 'auto:|^drive C:' | sed "s|$places|PLACES|g")
}
which_c
rm "$places/.dosbox/dosbox-0.74-3.conf" "$staging_dir/dosbox-staging.conf"
echo "-- DOSBox-X's alone"
which_c
echo "-- Staging's primary, then the working directory's dosbox.conf"
mkdir -p "$places/.config/dosbox"
printf '[autoexec]\nmount c %s\n' "$places/c-staging" > "$places/.config/dosbox/dosbox-staging.conf"
printf '[autoexec]\nmount -u c\nmount c %s\n' "$places/c-local" > "$places/cwd/dosbox.conf"
which_c
