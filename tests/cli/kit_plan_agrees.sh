# tarvelo-kit plan answers as the installation does where the disk has the
# last word: a target through a link out of the drives, a target on a drive
# that is an image, a DIR.LST that is a FIFO, a listing that may not be read
# and a target that may not be written. Each plan changes nothing.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: it makes POSIX links, FIFOs and modes" >&2
  exit 77
fi
source "$CLI_DIR/lib.sh"
need_iso_maker
exec 2>&1
cd_dir=$PWD
mkiso -o "$SCRATCH/cd.iso" "$cd_dir"
mkdir -p "$SCRATCH/outside" "$SCRATCH/fifo" "$SCRATCH/unread"
ln -s "$SCRATCH/outside" "$SCRATCH/c/LINK"
cp QUORIN02.IDX DIR0* "$SCRATCH/fifo/" && mkfifo "$SCRATCH/fifo/DIR.LST"
cp -p DIR.LST QUORIN02.IDX DIR0* "$SCRATCH/unread/"
chmod 000 "$SCRATCH/unread/DIR005"
mkdir -p "$SCRATCH/c/SHUT" "$SCRATCH/c/FULL" && chmod 555 "$SCRATCH/c/SHUT" "$SCRATCH/c/FULL"
export TARVELO_DRIVE_I="$SCRATCH/cd.iso"
# The permission cases need a user the modes hold for.
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod -R a+rwX "$SCRATCH/c" && chmod 555 "$SCRATCH/c/SHUT" "$SCRATCH/c/FULL"
  chmod a+rx "$SCRATCH" "$SCRATCH/unread" "$cd_dir"
fi
tree_sum() { (cd "$SCRATCH" && find c -printf '%p %y %m\n' | sort); }
while read -r dir target; do
  before=$(tree_sum)
  planned=$( (cd "$SCRATCH/$dir" 2>/dev/null || cd "$cd_dir"
    timeout 20 "${as_user[@]}" tarvelo-kit plan "$target" K 2>/dev/null |
      sed -n 's/^fails with exit \([0-9]*\):/\1/p'))
  [ "$before" = "$(tree_sum)" ] || echo "the plan changed the disk"
  installed=$( (cd "$SCRATCH/$dir" 2>/dev/null || cd "$cd_dir"
    printf 'yyyy' | timeout 20 "${as_user[@]}" tarvelo "$target" K > /dev/null 2>&1); echo $?)
  echo "$dir $target: plan ${planned:-0}, tarvelo $installed"
done <<'CASES'
cd C:\LINK\X
cd I:\X
fifo C:\FIFO
unread C:\UNREAD
cd C:\SHUT\X
cd C:\FULL
CASES
