# Archives that only an extractor reads: an ARJ made by arj (its FILE_ID.DIZ
# in a folder of the archive), an ARC made by arc (a DESC.SDI), an LZH made
# by jlha, which libarchive reads itself, and a damaged ARJ. cd make lists
# what the extractors give; with --no-extractors it starts none; an `arj`
# first on PATH is never the one started.
source "$CLI_DIR/lib.sh"
for tool in arj arc jlha nomarch lhasa unar; do
  command -v $tool > /dev/null || { echo "$tool is needed" >&2; exit 77; }
done
mkdir -p "$SCRATCH/empty"
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: the Windows build starts no extractor" >&2
  exit 77
fi
if tarvelo-kit cd make "$SCRATCH/empty" "$SCRATCH/empty" 2>&1 | grep -q 'reads no archives'; then
  echo "this build reads no archives" >&2
  exit 77
fi
tree=$SCRATCH/tree
work=$SCRATCH/work
mkdir -p "$tree/OLD" "$work/GAME" "$SCRATCH/bin" "$SCRATCH/tmp"
cd "$work" || exit 1
printf 'STARDUEL 2.1 \xb0\xb1\xb2 space duel\r\nfor two players\r\n' > GAME/FILE_ID.DIZ
printf 'the game' > GAME/DUEL.EXE
arj a -r "$tree/OLD/STARDUEL.ARJ" GAME > /dev/null
head -c 120 "$tree/OLD/STARDUEL.ARJ" > "$tree/OLD/BROKEN.ARJ"
printf 'Disk sorter\r\nsorts your disks\r\n' > DESC.SDI
printf 'sort' > SORT.COM
arc a "$tree/OLD/SORTER.ARC" DESC.SDI SORT.COM > /dev/null
printf 'BBS door kit\r\n' > FILE_ID.DIZ
jlha aq "$tree/OLD/DOORKIT.LZH" FILE_ID.DIZ SORT.COM > /dev/null
find "$tree" -type f -exec touch -d '1991-06-02 12:00' {} +
printf '#!/bin/sh\ntouch "%s/STARTED"\n' "$SCRATCH" > "$SCRATCH/bin/arj"
chmod +x "$SCRATCH/bin/arj"
hide() { sed "s|$SCRATCH|SCRATCH|g"; }

for option in "" --no-extractors; do
  echo "== cd make $option"
  PATH=$SCRATCH/bin:$PATH TMPDIR=$SCRATCH/tmp tarvelo-kit cd make $option "$tree" "$tree" 2>&1 | hide
  echo "== exit ${PIPESTATUS[0]}"
  cat -v "$tree/DIR001"
done
[ -e "$SCRATCH/STARTED" ] && echo "the arj on PATH was started"
[ -z "$(ls -A "$SCRATCH/tmp")" ] || echo "private folders left behind"
