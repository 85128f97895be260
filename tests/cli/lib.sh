# Helpers for the whole-program tests (sourced by tests/cli/*.sh). The runner
# has mapped C: to $TARVELO_DRIVE_C, generated the sample CD in the working
# directory and mapped it as K:.

# Shows what an installation left in a host directory: its files, the
# installed list and DLPATH.LST as raw bytes, the index as a dump, whether
# each listing file matches the CD's, and the guide.
show_install() {
  local dir=$1 name
  echo "-- files"
  (cd "$dir" && ls -1)
  echo "-- DIR.LST"
  cat "$dir/DIR.LST"
  echo
  echo "-- DLPATH.LST"
  cat "$dir/DLPATH.LST"
  echo "-- QUORIN02.IDX"
  od -A d -c "$dir/QUORIN02.IDX"
  echo "-- listing files"
  for name in DIR[0-9][0-9][0-9]; do
    if cmp -s "$name" "$dir/$name"; then
      echo "$name as on the CD"
    else
      echo "$name differs from the CD"
    fi
  done
  echo "-- DIR"
  cat "$dir/DIR"
}

# Writes a manifest of N directories with one file each to standard output.
manifest_of() {
  local count=$1 i
  echo "CDLETTER D"
  for ((i = 1; i <= count; i++)); do
    printf 'DIR \\AREA%03d\\ Sample Area Number %d\n' "$i" "$i"
    printf 'FILE%04d.ZIP %d 01-%02d-93 File of area %d\n' "$i" $((i * 10)) $((i % 28 + 1)) "$i"
  done
}

# Defines mkiso (genisoimage, or xorriso in its place) for the tests that
# make CD images; exits 77 (skipped) where no image can be made: without
# either tool, or under emulation, where the host's tools are out of reach.
need_iso_maker() {
  if [ -n "${TARVELO_EMULATED:-}" ]; then
    echo "skipped under emulation: the images are made with host tools" >&2
    exit 77
  fi
  if command -v genisoimage > /dev/null; then
    mkiso() { genisoimage -quiet "$@"; }
  elif command -v xorriso > /dev/null; then
    mkiso() { xorriso -as mkisofs -quiet "$@"; }
  else
    echo "genisoimage or xorriso is needed to make images" >&2
    exit 77
  fi
}

# Exits 77 (skipped) where the programs cannot be traced with strace: under
# emulation, where they are no host processes, or where strace is missing
# or may not trace. $1 says what the test does with it.
need_strace() {
  if [ -n "${TARVELO_EMULATED:-}" ]; then
    echo "skipped under emulation: $1" >&2
    exit 77
  fi
  if ! command -v strace > /dev/null || ! strace -f -qq -o /dev/null true 2> /dev/null; then
    echo "strace is missing or cannot trace here" >&2
    exit 77
  fi
}

# Exits 77 (skipped) where this build's cd make reads no archives or writes
# no images, as it says when asked for an image of an empty tree.
need_archives_and_images() {
  mkdir -p "$SCRATCH/probe"
  if tarvelo-kit cd make --iso "$SCRATCH/PROBE.ISO" "$SCRATCH/probe" "$SCRATCH/probe" 2>&1 |
    grep -q 'reads no archives\|writes no images'; then
    echo "this build reads no archives or writes no images" >&2
    exit 77
  fi
  rm -rf "$SCRATCH/probe" "$SCRATCH/PROBE.ISO"
}
