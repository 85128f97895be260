# A file copied from an image carries the date and time the image records,
# as DOS shows it: DOS knows no zones, so a listing file recorded at 21:00
# +09:00 is installed at 21:00 on the host's own clock, whatever the zone.
source "$CLI_DIR/lib.sh"
need_iso_maker
image=$SCRATCH/cd.iso
mkiso -o "$image" .
# DIR001's record dated 2024-05-01 21:00:00 at +09:00 (36 quarter hours).
name_at=$(grep -obUa 'DIR001\.;1' "$image" | head -n 1 | cut -d: -f1)
printf '\174\005\001\025\000\000\044' |
  dd of="$image" bs=1 seek=$((name_at - 15)) conv=notrunc status=none
cd "$SCRATCH" || exit 1
for zone in UTC Asia/Tokyo America/New_York; do
  rm -rf "$TARVELO_DRIVE_C/CONF"
  printf 'yyy' | TZ=$zone TARVELO_DRIVE_K=$image TARVELO_CWD='K:\' \
    tarvelo 'C:\CONF' K > /dev/null 2>&1
  echo "$zone: exit $?, DIR001 $(TZ=$zone date -r "$TARVELO_DRIVE_C/CONF/DIR001" '+%Y-%m-%d %H:%M:%S')"
done
