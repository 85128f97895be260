# A collection as the shareware years left it, made into a CD: ZIPs of
# every PKZIP 1.x method and one of Info-ZIP's, an ARJ, an ARC and an LZH
# made by the DOS archivers' Debian ports, a description too long for the
# listing's width, a Files.Bbs in mixed case, a file named as a DOS device
# and dates from 1989 to 1996. The image it writes installs, indirect and
# direct, and nothing it lists is missing; each description is the text
# unzip or the archive's extractor gives, the image dates each file as the
# host does, and the export says where every file lies.
source "$CLI_DIR/lib.sh"
for tool in unzip zip arj arc jlha nomarch lhasa isoinfo; do
  command -v $tool > /dev/null || { echo "$tool is needed" >&2; exit 77; }
done
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: the Windows build starts no extractor and writes no image" >&2
  exit 77
fi
need_archives_and_images
tree=$SCRATCH/tree
work=$SCRATCH/work
mkdir -p "$tree/LEGACY" "$tree/DOORS" "$tree/UTIL" "$work/GAME"
cd "$work" || exit 1
hide() { sed "s|$SCRATCH|SCRATCH|g"; }

# Each legacy method's archive holds a description of its own, one of its
# lines longer than the listing's columns.
methods="store shrink reduce1 reduce2 reduce3 reduce4 implode implode8k implode-bare implode8k-bare"
n=0
for method in $methods; do
  n=$((n + 1))
  {
    printf '\xc9\xcd\xcd\xbb PKPAK%02d \xb0\xb1\xb2 %s\r\n' $n "$method"
    printf 'Packed as PKZIP 1.x packed it in 1990, a line that runs past the '
    printf 'listing columns and on\r\n'
    printf 'Registered \x90 %d shareware\r\n' $((1988 + n))
  } > FILE_ID.DIZ
  echo "a text that is not the description, a text that is not it ($n)" > README.TXT
  tarvelo-testzip "$tree/LEGACY/PKPAK$n.ZIP" "$method" README.TXT FILE_ID.DIZ
  cp FILE_ID.DIZ "$work/PKPAK$n.DIZ"
done
{
  printf 'INFOZIP deflated\r\nby a zip of this century\r\n'
  printf 'deflated, deflated, deflated, deflated, deflated, deflated\r\n'
} > FILE_ID.DIZ
zip -q -X "$tree/UTIL/INFOZIP.ZIP" FILE_ID.DIZ README.TXT
printf 'STARDUEL 2.1 \xb0\xb1\xb2 space duel\r\nfor two players\r\n' > GAME/FILE_ID.DIZ
printf 'the game' > GAME/DUEL.EXE
arj a -r "$tree/DOORS/STARDUEL.ARJ" GAME > /dev/null
printf 'Disk sorter\r\nsorts your disks\r\n' > DESC.SDI
printf 'sort' > SORT.COM
arc a "$tree/UTIL/SORTER.ARC" DESC.SDI SORT.COM > /dev/null
printf 'BBS door kit\r\nfor PCBoard 14.5a\r\n' > FILE_ID.DIZ
jlha aq "$tree/DOORS/DOORKIT.LZH" FILE_ID.DIZ SORT.COM > /dev/null
# A folder described by its Files.Bbs, one line of it longer than the
# listing's columns; CON.TXT, a name DOS opens as the console.
printf 'console notes' > "$tree/UTIL/CON.TXT"
printf 'readme' > "$tree/UTIL/README.1ST"
{
  printf 'README.1ST  Read this first: what the utilities of this folder do, how '
  printf 'they are installed and which of them need a 386\r\n'
  printf 'CON.TXT     Notes on the console\r\n'
} > "$tree/UTIL/Files.Bbs"

# Old dates, a different one for each file, in a zone east of Greenwich: the
# early hours fall on the day before in universal time.
export TZ=JST-9
dates=('1989-02-03 10:00' '1990-04-05 01:15' '1991-06-07 08:30' '1992-08-09 17:45'
  '1993-10-11 03:05' '1994-12-13 23:10' '1995-01-14 06:20' '1996-03-15 00:55')
k=0
while IFS= read -r file; do
  touch -d "${dates[k % ${#dates[@]}]}" "$file"
  k=$((k + 1))
done < <(find "$tree" -type f | LC_ALL=C sort)

echo "== cd make, a device name refused"
tarvelo-kit cd make "$tree" "$tree" 2>&1 | hide
echo "== exit ${PIPESTATUS[0]}"

echo "== cd make --dos-names"
tarvelo-kit cd make --dos-names --label COLLECTION --iso "$SCRATCH/MADE.ISO" "$tree" "$tree" 2>&1 |
  hide
echo "== exit ${PIPESTATUS[0]}"
for listing in "$tree"/DIR00?; do
  echo "-- $(basename "$listing")"
  cat -v "$listing"
done
LC_ALL=C awk '{ sub(/\r$/, "") } length > 79 { print FILENAME ":" FNR ": wider than 79 columns" }' \
  "$tree"/DIR00? | hide

echo "== the descriptions are the archives' own"
# What the reference program gives for an archive's description.
reference() {  # ARCHIVE
  local archive=$1 name
  name=$(basename "$archive")
  case $name in
    PKPAK*.ZIP)
      # Debian's unzip is built without Reduce; those are compared with
      # the text that went in.
      if unzip -p "$archive" FILE_ID.DIZ 2> /dev/null; then
        by="what unzip -p gives"
      else
        cat "$work/${name%.ZIP}.DIZ" && by="the text put in (unzip lacks the method)"
      fi ;;
    *.ZIP) unzip -p "$archive" FILE_ID.DIZ && by="what unzip -p gives" ;;
    *.ARJ)
      # arj prints its banner among what it extracts to standard output.
      rm -rf "$work/arj" && mkdir "$work/arj" &&
        arj e -y "$archive" "$work/arj/" FILE_ID.DIZ > /dev/null &&
        cat "$work/arj/FILE_ID.DIZ" && by="what arj e gives" ;;
    *.ARC) nomarch -p "$archive" desc.sdi && by="what nomarch -p gives" ;;
    *.LZH) lhasa pq "$archive" file_id.diz && by="what lhasa pq gives" ;;
  esac
}
# A text as words: line ends and runs of blanks as one blank, as wrapping
# leaves it.
words() { LC_ALL=C tr -d '\r' | LC_ALL=C tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
# The description an archive's entry in its listing gives, its lines joined.
listed() {  # LISTING NAME
  LC_ALL=C awk -v name="$2 " '
    index($0, name) == 1 { on = 1; print substr($0, 34); next }
    /^[^ ]/ { on = 0 }
    on { sub(/^ +\| ?/, ""); print }' "$1"
}
for archive in $(cd "$tree" && find . -name '*.ZIP' -o -name '*.ARJ' -o -name '*.ARC' \
  -o -name '*.LZH' | LC_ALL=C sort); do
  name=$(basename "$archive")
  listing=$(grep -l "^$name " "$tree"/DIR00?)
  by=""
  reference "$tree/$archive" > "$work/reference"
  expected=$(words < "$work/reference")
  got=$(listed "$listing" "$name" | words)
  if [ -n "$expected" ] && [ "$expected" = "$got" ]; then
    echo "ok ${archive#./}: $by"
  else
    echo "${archive#./}: listed as '$got', not '$expected'" | cat -v
  fi
done

echo "== the image dates each file as the host and the listing do"
# isoinfo shows a directory record's date as it is recorded, the image's
# local time, as DOS shows it; the host's dates are taken in the same zone.
isoinfo -l -i "$SCRATCH/MADE.ISO" | awk '
  BEGIN { split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", m); for (i in m) month[m[i]] = i }
  /^Directory listing of / { dir = $4; next }
  /^-/ && $NF !~ /^(DIR|QUORIN)/ {
    name = $NF; sub(/;1$/, "", name)
    match($0, / [A-Z][a-z][a-z] +[0-9]+ [0-9][0-9][0-9][0-9] \[/)
    split(substr($0, RSTART, RLENGTH), d, " ")
    printf "%s%s %04d-%02d-%02d\n", dir, name, d[3], month[d[1]], d[2] }' |
  LC_ALL=C sort > "$work/image.dates"
tarvelo-kit list dump "$tree/DIR.LST" | awk -F'\t' '{ print $2 "\t" $3 }' |
  while IFS=$'\t' read -r listing folder; do
    tarvelo-kit listing lines "$tree/${listing##*\\}" |
      awk -F'\t' -v folder="${folder%% *}" '$2 == "FileEntryLine" {
        split($5, d, "-"); print folder $3 " 19" d[3] "-" d[1] "-" d[2] }'
  done | tr '\\' / | LC_ALL=C sort > "$work/listing.dates"
# --dos-names lists CON.TXT as CON_.TXT.
(cd "$tree" && find . -type f ! -name 'DIR*' ! -name QUORIN02.IDX ! -name CDMAKE.SUM \
  ! -name Files.Bbs -printf '%P\n') | while IFS= read -r file; do
  echo "/$file $(date -r "$tree/$file" +%Y-%m-%d)"
done | sed 's|/CON\.TXT |/CON_.TXT |' | LC_ALL=C sort > "$work/host.dates"
cat "$work/image.dates"
for side in listing host; do
  if cmp -s "$work/image.dates" "$work/$side.dates"; then
    echo "the $side dates each file alike"
  else
    echo "the image and the $side differ:"
    diff "$work/image.dates" "$work/$side.dates"
  fi
done

echo "== installed from the image"
export TARVELO_DRIVE_K=$SCRATCH/MADE.ISO
for how in indirect direct; do
  option=$([ $how = direct ] && echo /D)
  printf 'yyy' | TARVELO_CWD='K:\' tarvelo "C:\\$how" K $option > "$SCRATCH/$how.out" 2>&1
  echo "$how: exit $?, $(grep -ac 'Installation Complete' "$SCRATCH/$how.out") complete"
  installed=$(find "$TARVELO_DRIVE_C" -maxdepth 1 -iname $how)
  (cd "$TARVELO_DRIVE_C" && tarvelo-kit verify "C:\\$how" 2>&1 | tail -n 1)
  (cd "$installed" && tarvelo-kit listing check --sizes 2>&1 | tail -n 1)
done

echo "== exported: each entry's directory, where the image holds it"
for how in indirect direct; do
  installed=$(find "$TARVELO_DRIVE_C" -maxdepth 1 -iname $how)
  tarvelo-kit listing export --format json "$installed/DIR.LST" > "$work/$how.json"
  echo "$how: exit $?"
  python3 - "$work/$how.json" "$work/image.dates" <<'PYTHON'
import json, sys
on_image = {line.split()[0] for line in open(sys.argv[2])}
entries = [json.loads(line) for line in open(sys.argv[1])]
for entry in entries:
    directory = entry.get("directory", "")
    place = directory.removeprefix("K:").replace("\\", "/") + entry["name"]
    if not directory.startswith("K:\\") or place not in on_image:
        print(f"{entry['name']}: its directory {directory!r} does not hold it on the image")
print(f"{len(entries)} entries, {len({e.get('directory') for e in entries})} directories:",
      " ".join(sorted({e.get("directory", "") for e in entries})))
PYTHON
done
grep -h PKPAK10 "$work/indirect.json" "$work/direct.json"
