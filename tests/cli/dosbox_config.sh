# Drives from a DOSBox configuration: a mount line for C: and an imgmount
# line for K:, both with blanks in quoted paths, among comments and lines
# Tarvelo cannot take (each named once); TARVELO_DRIVE_<X> wins over a line;
# a drive the configuration leaves out is named with the configuration.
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
printf 'yyy' | TARVELO_CWD='K:\' tarvelo 'C:\CONF' K 2>&1 | tail -n 1 | sed "s|$SCRATCH|SCRATCH|"
echo "== exit ${PIPESTATUS[1]}"
ls "$SCRATCH/my bbs/CONF" | tr '\n' ' '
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
