# A CD made from a tree of files: cd make lists every folder that holds
# files, with descriptions from the archives (a FILE_ID.DIZ with code page
# 437 art and control bytes, a DESC.SDI in a tar), from a FILES.BBS and from
# an earlier run, refuses a name that is no 8.3 name until --dos-names gives
# it one; the image it writes of the tree and the template installs,
# indirect and direct, and verifies; the export gives every entry once.
source "$CLI_DIR/lib.sh"
for tool in zip tar; do
  command -v $tool > /dev/null || { echo "$tool is needed" >&2; exit 77; }
done
need_archives_and_images
tree=$SCRATCH/tree
work=$SCRATCH/work
mkdir -p "$tree/UTIL" "$tree/COMM" "$tree/GAMES" "$work"
cd "$work" || exit 1
printf 'ARCMGR 1.3 \xb0\xb1\xb2 archive manager\r\n\r\n\r\nwith a \x1b[1mviewer\x07\r\n' > FILE_ID.DIZ
zip -q -X "$tree/UTIL/ARCMGR13.ZIP" FILE_ID.DIZ
echo "no description in here" > README.TXT
zip -q -X "$tree/UTIL/PLAIN.ZIP" README.TXT
printf 'Space quest pack\nthree games\n' > DESC.SDI
tar -cf "$tree/GAMES/QUEST.TAR" DESC.SDI
printf 'a long name' > "$tree/GAMES/Long Name.zip"
printf 'terminal' > "$tree/COMM/TERMPRO5.ZIP"
printf 'fax' > "$tree/COMM/FAXIT.ZIP"
printf 'TERMPRO5.ZIP  Terminal program\r\n              | with ZMODEM\r\n' > "$tree/COMM/FILES.BBS"
find "$tree" -type f -exec touch -d '1993-03-12 12:00' {} +
printf 'UTIL\tUtilities and Disk Tools\nCOMM\tCommunications\n' > "$work/areas.txt"
hide() { sed "s|$SCRATCH|SCRATCH|g"; }

echo "== a name that is no 8.3 name"
tarvelo-kit cd make "$tree" "$tree" 2>&1 | hide
echo "== exit ${PIPESTATUS[0]}"
ls "$tree/DIR.LST" 2> /dev/null || echo "no template written"

echo "== --dos-names, the areas in their order, the template beside them"
tarvelo-kit cd make --dos-names --areas "$work/areas.txt" "$tree" "$tree" 2>&1 | hide
echo "== exit ${PIPESTATUS[0]}"
tarvelo-kit list dump "$tree"
for listing in "$tree"/DIR00?; do
  echo "-- $(basename "$listing")"
  cat -v "$listing"
done
tarvelo-kit index dump "$tree/QUORIN02.IDX" | sed -n '/^paths/,$p'

echo "== a second run keeps what FILES.BBS said once it is gone"
mv "$tree/COMM/FILES.BBS" "$work/FILES.BBS"
tarvelo-kit cd make --keep --dos-names --areas "$work/areas.txt" "$tree" "$tree" 2>&1 | hide
grep -a TERMPRO5 -A1 "$tree/DIR002" | cat -v

echo "== installed from its image"
tarvelo-kit cd make --keep --dos-names --areas "$work/areas.txt" --label COLLECTION \
  --iso "$SCRATCH/MADE.ISO" "$tree" "$tree" > /dev/null
echo "image: exit $?"
for how in indirect direct; do
  option=$([ $how = direct ] && echo /D)
  printf 'yyy' | TARVELO_DRIVE_K=$SCRATCH/MADE.ISO TARVELO_CWD='K:\' \
    tarvelo "C:\\$how" K $option > "$SCRATCH/$how.out" 2>&1
  echo "$how: exit $?, $(grep -ac 'Installation Complete' "$SCRATCH/$how.out") complete"
  (cd "$TARVELO_DRIVE_C" && TARVELO_DRIVE_K=$SCRATCH/MADE.ISO \
    tarvelo-kit verify "C:\\$how" 2>&1 | tail -n 1)
done
cd "$TARVELO_DRIVE_C/INDIRECT" 2> /dev/null || cd "$TARVELO_DRIVE_C/indirect" || exit 1
TARVELO_DRIVE_K=$SCRATCH/MADE.ISO tarvelo-kit listing check --index QUORIN02.IDX | tail -n 1

echo "== exported"
export TARVELO_DRIVE_K=$SCRATCH/MADE.ISO
tarvelo-kit listing export --format files.bbs 'K:\DIR.LST' | cat -v
tarvelo-kit listing export --format csv --record 3 'K:\DIR.LST' | cat -v
tarvelo-kit listing export --format json 'K:\DIR.LST'
echo "entries: $(tarvelo-kit listing export --format json 'K:\DIR.LST' | wc -l)"
tarvelo-kit listing export --format xml 'K:\DIR.LST' 2>&1
echo "== exit $?"

echo "== refused"
odd=$SCRATCH/odd
mkdir -p "$odd/A"
printf 'x' > "$odd/A/TOOL-KIT.ZIP"
tarvelo-kit cd make "$odd" "$odd" | hide
echo "a DOS name: exit ${PIPESTATUS[0]}"
tarvelo-kit cd make --iso "$SCRATCH/ODD.ISO" "$odd" "$odd" 2>&1 | hide
echo "not for a level-1 image: exit ${PIPESTATUS[0]}"
tarvelo-kit cd make --dos-names --iso "$SCRATCH/ODD.ISO" "$odd" "$odd" > /dev/null
echo "renamed: exit $?, listed as $(cut -c1-12 "$odd/DIR001")"
printf 'A\tArea A\nB\tArea B\n' > "$work/missing.txt"
tarvelo-kit cd make --areas "$work/missing.txt" "$odd" "$odd" 2>&1 | hide
echo "an area without files: exit ${PIPESTATUS[0]}"
many=$SCRATCH/many
for ((i = 0; i < 1000; i++)); do mkdir -p "$many/D$i" && : > "$many/D$i/F.ZIP"; done
tarvelo-kit cd make "$many" "$many" 2>&1 | hide
echo "1000 folders: exit ${PIPESTATUS[0]}"
