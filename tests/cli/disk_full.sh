# A real full disk: drive C: is a small tmpfs. Each size lets the
# installation get further before the disk fills: the index copy (21), the
# listing copies (31), DLPATH.LST (44) and the guide (53). Nothing reports
# success, and no half-copied file is left behind by a failed copy.
for pages in 1 4 16 17; do
  mnt="$SCRATCH/tmpfs$pages"
  mkdir -p "$mnt"
  if ! mount -t tmpfs -o "size=$((pages * 4))k" tmpfs "$mnt" 2>/dev/null; then
    echo "cannot mount a tmpfs here (needs root)" >&2
    exit 77
  fi
  echo "== $pages pages"
  printf 'y' | TARVELO_DRIVE_C="$mnt" tarvelo 'C:\' K > "$SCRATCH/out"
  echo "== exit $?"
  tail -n +16 "$SCRATCH/out" | tr '\r' '\n' | grep -v -e '^C:\\DIR' -e '^Processing Path'
  (cd "$mnt" && ls -1)
done
