# What a publisher's tree and command line must not do to cd make and the
# toolkit's outputs: start a program while reading a description, have the
# image overwrite or list a file it is made of, have a new output take the
# name of another file, or end in exit 0 with an image that lacks a file.
source "$CLI_DIR/lib.sh"
need_strace "it injects faults with strace"
need_archives_and_images
# The leak checker of a sanitizer build cannot run under a tracer.
export ASAN_OPTIONS=detect_leaks=0
exec 2>&1
hide() { sed "s|$SCRATCH|SCRATCH|g"; }
tree=$SCRATCH/tree
out=$SCRATCH/out
mkdir -p "$tree/A" "$out"
cd "$SCRATCH" || exit 1

echo "== streams that only a program would decode start none"
# A program of each name on PATH would leave its mark if it were started.
mkdir -p "$SCRATCH/bin"
for program in lrzip grzip lzop lz4 zstd gzip bzip2 xz lzip; do
  printf '#!/bin/sh\ntouch "%s/started-%s"\ncat > /dev/null\n' "$SCRATCH" "$program" \
    > "$SCRATCH/bin/$program"
  chmod +x "$SCRATCH/bin/$program"
done
printf 'LRZI\x00\x06%0100d' 0 > "$tree/A/LRZIP.ZIP"
printf 'GRZipII\x00\x02\x04:)%0100d' 0 > "$tree/A/GRZIP.ZIP"
printf '\x89LZO\x00\r\n\x1a\n%0100d' 0 > "$tree/A/LZOP.ZIP"
printf '\x04\x22\x4d\x18%0100d' 0 > "$tree/A/LZ4.ZIP"
printf '\x28\xb5\x2f\xfd%0100d' 0 > "$tree/A/ZSTD.ZIP"
PATH="$SCRATCH/bin:$PATH" tarvelo-kit cd make "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}; programs started: $(ls "$SCRATCH" | grep -c '^started-')"

echo "== the image inside HOSTDIR"
printf 'release' > "$tree/A/R.BIN"
tarvelo-kit cd make --iso "$tree/A/R.BIN" "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}; R.BIN: $(cat "$tree/A/R.BIN")"
tarvelo-kit cd make --iso "$tree/A/NEW.ISO" "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}; NEW.ISO written: $(ls "$tree/A" | grep -c NEW.ISO)"

echo "== the image beside the template, OUTDIR = HOSTDIR, twice"
for run in 1 2; do
  tarvelo-kit cd make --iso "$tree/CD.ISO" "$tree" "$tree" > /dev/null
  echo "run $run: exit $?; CD.ISO listed: $(grep -c 'CD.ISO' "$tree"/DIR0*)"
done
rm -f "$tree"/DIR.LST "$tree"/DIR0* "$tree"/QUORIN02.IDX "$tree/CD.ISO"

echo "== an output by exactly the name typed"
printf 'theirs' > REPORT.HTML
printf 'Hello @USER@\r\n' > MENU.PCB
tarvelo-kit show --no-pause --plain --html report.html MENU.PCB > /dev/null
echo "exit $?; REPORT.HTML: $(cat REPORT.HTML); report.html: $(ls | grep -c -x report.html)"
printf 'theirs' > NEW.IDX
printf 'K:\\A\\ONE.ZIP\n' | tarvelo-kit index build new.idx > /dev/null
echo "exit $?; NEW.IDX: $(cat NEW.IDX); new.idx: $(ls | grep -c -x new.idx)"

echo "== a file that cannot be read fails the image"
printf 'top' > "$tree/A/TOP.TXT"
strace -f -o /dev/null -P "$tree/A/TOP.TXT" -e trace=openat -e inject=openat:error=EIO \
  tarvelo-kit cd make --iso "$SCRATCH/EIO.ISO" "$tree" "$out" 2>&1 |
  grep -v '^strace:' | hide
echo "exit ${PIPESTATUS[0]}"
rm -f "$tree/A/TOP.TXT"

echo "== folders deeper than an image holds"
rm -f "$out"/*
mkdir -p "$tree/B/C/D/E/F/G/H/I"
printf 'eight' > "$tree/B/C/D/E/F/G/H/EIGHT.TXT"
tarvelo-kit cd make --iso "$SCRATCH/DEEP.ISO" "$tree" "$out" > /dev/null
echo "eight levels: exit $?"
tarvelo-kit cd make --prefix 'K:\CD\' --iso "$SCRATCH/DEEPER.ISO" "$tree" "$out" 2>&1 | hide
echo "eight below a prefix: exit ${PIPESTATUS[0]}"
printf 'nine' > "$tree/B/C/D/E/F/G/H/I/NINE.TXT"
rm -f "$out"/*
tarvelo-kit cd make --iso "$SCRATCH/DEEPER.ISO" "$tree" "$out" 2>&1 | hide
echo "nine levels: exit ${PIPESTATUS[0]}; written: $(ls "$out" | wc -l)"

echo "== the image never takes the place of a device or a FIFO"
rm -rf "$tree/B"
mkfifo "$SCRATCH/FIFO.ISO"
tarvelo-kit cd make --iso "$SCRATCH/FIFO.ISO" "$tree" "$out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}; still a FIFO: $([ -p "$SCRATCH/FIFO.ISO" ] && echo yes || echo no)"
