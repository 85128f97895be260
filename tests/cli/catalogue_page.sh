# The catalogue web page opened in headless Chromium: the sample CD's
# template, an installed conference with its guide, and a CD made with
# cd make --html, read back from its image. What a reader sees (every area,
# entry and description word, box characters, no colour codes), that the
# page asks for nothing but itself, the search by name and by a word of a
# description, the address that follows it, a #q= link and the sorting.
source "$CLI_DIR/lib.sh"
need_archives_and_images
for tool in chromium python3; do
  command -v $tool > /dev/null || { echo "$tool is needed" >&2; exit 77; }
done
check() {
  python3 "$CLI_DIR/../browser/catalogue_check.py" "$@"
  local status=$?
  [ $status = 77 ] && exit 77
  echo "-- checks: exit $status"
}
hide() { sed "s|$SCRATCH|SCRATCH|g"; }

echo "== the sample CD's template"
tarvelo-kit listing export --format html > "$SCRATCH/sample.html"
echo "export: exit $?"
tarvelo-kit listing export --format json > "$SCRATCH/sample.jsonl"
grep -o '<title>[^<]*</title>' "$SCRATCH/sample.html"
check "$SCRATCH/sample.html" "$SCRATCH/sample.jsonl" --name ZMODEM93.ZIP --word modem

echo "== an installed conference, its guide drawn"
printf 'y\ny\n' | tarvelo 'C:\PCB\CONF01' K > /dev/null
echo "install: exit $?"
tarvelo-kit listing export --format html --title 'Files & <More>' 'C:\PCB\CONF01' \
  > "$SCRATCH/installed.html"
echo "export: exit $?"
tarvelo-kit listing export --format json 'C:\PCB\CONF01' > "$SCRATCH/installed.jsonl"
grep -o '<title>[^<]*</title>' "$SCRATCH/installed.html"
# The page is ASCII: a console that turns code page 437 into UTF-8 leaves
# its guide's frame as it is.
TARVELO_CONSOLE=utf8 tarvelo-kit listing export --format html --title 'Files & <More>' \
  'C:\PCB\CONF01' | cmp -s - "$SCRATCH/installed.html" && echo "the same page through a UTF-8 console"
LC_ALL=C grep -c '[^ -~]' "$SCRATCH/installed.html"
check "$SCRATCH/installed.html" "$SCRATCH/installed.jsonl" --name DOORKIT.ZIP \
  --word 'bbs door' --shows '1st in the Brisantel Series' --shows '╔═╡' \
  --shows 'Communications Programs'

echo "== a made CD, its page on the image"
tree=$SCRATCH/tree
mkdir -p "$tree/ART" "$tree/TOOLS"
printf 'art' > "$tree/ART/LOGO.ANS"
printf 'ansi' > "$tree/ART/PACK.ZIP"
printf 'tool' > "$tree/TOOLS/FIXIT.ZIP"
printf 'LOGO.ANS  @X0E\xc9\xcd\xcd\xbb @X0FBoxed@X07 logo\r\n          | \xb0\xb1\xb2\xdb shaded \x1b[1mbright\x1b[0m\r\nPACK.ZIP  Pack of <ANSI> & "art"\r\n' \
  > "$tree/ART/FILES.BBS"
printf 'FIXIT.ZIP Fixes disks\r\n' > "$tree/TOOLS/FILES.BBS"
find "$tree" -type f -exec touch -d '1994-05-06 12:00' {} +
tarvelo-kit cd make --html INDEX.HTM --iso "$SCRATCH/MADE.ISO" "$tree" "$tree" 2>&1 | hide
echo "cd make: exit ${PIPESTATUS[0]}"
# A second run into the same folder leaves its own page out of the listings.
tarvelo-kit cd make --html INDEX.HTM --iso "$SCRATCH/MADE.ISO" "$tree" "$tree" 2>&1 | hide
isoinfo -f -i "$SCRATCH/MADE.ISO" | sort
isoinfo -x '/INDEX.HTM;1' -i "$SCRATCH/MADE.ISO" > "$SCRATCH/made.html"
cmp -s "$SCRATCH/made.html" "$tree/INDEX.HTM" && echo "the image's page is the template's"
TARVELO_DRIVE_K=$SCRATCH/MADE.ISO tarvelo-kit listing export --format json 'K:\DIR.LST' \
  > "$SCRATCH/made.jsonl"
echo "entries: $(wc -l < "$SCRATCH/made.jsonl")"
check "$SCRATCH/made.html" "$SCRATCH/made.jsonl" --name FIXIT.ZIP --word shaded \
  --shows '╔══╗ Boxed logo' --shows '░▒▓█ shaded bright' --shows 'Pack of <ANSI> & "art"'

echo "== refused"
tarvelo-kit listing export --format csv --title X 2>&1
echo "exit $?"
tarvelo-kit listing export --format html --record 99 2>&1 > /dev/null
echo "exit $?"
tarvelo-kit cd make --html index.html "$tree" "$tree" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit cd make --html 'PAGE~1.HTM' --iso "$SCRATCH/MADE.ISO" "$tree" "$tree" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"

echo "== a listing that cannot be read is on the page as such"
mkdir -p "$SCRATCH/part"
cp DIR.LST DIR001 DIR002 "$SCRATCH/part/"
tarvelo-kit listing export --format html "$SCRATCH/part" 2>&1 > "$SCRATCH/part.html" | hide | head -n 2
echo "exit ${PIPESTATUS[0]}"
grep -c 'Its listing could not be read' "$SCRATCH/part.html"
grep -o '<p>[^<]*</p></header>' "$SCRATCH/part.html"

echo "== a guide longer than a picture is drawn to its first 2048 rows"
awk 'BEGIN { for (i = 0; i < 5000; i++) printf "@X1Fline %d\r\n", i }' > "$SCRATCH/part/DIR"
tarvelo-kit listing export --format html --record 1 "$SCRATCH/part" | grep -c 'class="r"'
tarvelo-kit listing export --format html "$SCRATCH/part" 2>&1 > "$SCRATCH/part.html" | hide | tail -n 1
grep -c 'class="r"' "$SCRATCH/part.html"
