# listing export of listings whose descriptions hold what a FILES.BBS, a
# spreadsheet could be fooled by: a CR, ESC sequences, `|` and
# `+` marks, indentation, formula signs; dates at the ends of DOS's century.
# The FILES.BBS export read back by cd make lists the same descriptions; an
# installed indirect conference's entries name the directory its index gives.
exec 2>&1
conf=$SCRATCH/conf
mkdir -p "$conf"
cd "$conf" || exit 1
# A file entry line: name, size, date, description in their columns.
entry() { printf '%-12s%9s  %s  %b\r\n' "$1" "$2" "$3" "$4"; }
more() { printf '%31s|%b\r\n' '' "$1"; }
{
  printf 'Files for the export\r\n'
  entry ESC.ZIP 100 01-02-93 'Colour \033[1;31mred\033[0m, a bell\007'
  entry CR.ZIP 200 03-04-95 'one\rFAKE.ZIP    a lie'
  more ' + plus first'
  more ' |  a bar, indented'
  more '     indented'
  more ''
  more ' after a gap'
  entry FORMULA.ZIP 300 12-31-99 '=HYPERLINK("http://x","y")'
  entry DASH.ZIP 400 01-01-00 '- a list item'
  entry LAST.ZIP 500 12-31-79 'the last DOS year'
  entry NODATE.ZIP 600 00-15-93 'month 00'
} > DIR001
printf '%-30s%-30s%-35s ' 'DIR001' 'C:\FILES\' 'Tools @ "best"' > DIR.LST

echo "== files.bbs"
tarvelo-kit listing export --format files.bbs > "$SCRATCH/FILES.BBS"
echo "exit $?"
cat -v "$SCRATCH/FILES.BBS"
echo "== csv"
tarvelo-kit listing export --format csv > "$SCRATCH/all.csv"
cat -v "$SCRATCH/all.csv"
echo "== json"
tarvelo-kit listing export --format json | grep -a 'CR.ZIP\|NODATE'

echo "== the FILES.BBS export read back by cd make"
tree=$SCRATCH/tree
mkdir -p "$tree/FILES"
for name in ESC CR FORMULA DASH LAST NODATE; do
  echo "$name" > "$tree/FILES/$name.ZIP"
done
cp "$SCRATCH/FILES.BBS" "$tree/FILES/FILES.BBS"
mkdir -p "$SCRATCH/made"
tarvelo-kit cd make "$tree" "$SCRATCH/made" > /dev/null
echo "cd make: exit $?"
# Each entry on one line, in name order (cd make sorts them), areas left out.
entries() { awk '/^;/ { next } /^ / { printf "%s", $0; next } NR > 1 { print "" } { printf "%s", $0 } END { print "" }' | sort; }
(cd "$SCRATCH/made" && tarvelo-kit listing export --format files.bbs) | entries > "$SCRATCH/again"
entries < "$SCRATCH/FILES.BBS" | diff - "$SCRATCH/again" && echo "the same descriptions"

echo "== an installed indirect conference"
cd "$TARVELO_DRIVE_K" || exit 1
printf 'yy' | tarvelo 'C:\PCB\IND' K > /dev/null
cd "$TARVELO_DRIVE_C/PCB/IND" || exit 1
tarvelo-kit listing export --format csv --record 10
echo "exit $?"
tarvelo-kit listing export --format json --record 10 | head -n 1
mv QUORIN02.IDX GONE.IDX
tarvelo-kit listing export --format csv --record 10 > "$SCRATCH/record10.csv"
echo "exit $?"
head -n 2 "$SCRATCH/record10.csv"

echo "== a file over 2 GiB is listed and read back unsigned"
big=$SCRATCH/big
mkdir -p "$big/A" "$SCRATCH/bigout"
truncate -s 3221225472 "$big/A/BIG.ZIP"
touch -d '1996-06-01 12:00' "$big/A/BIG.ZIP"
tarvelo-kit cd make "$big" "$SCRATCH/bigout" > /dev/null
echo "cd make: exit $?"
tarvelo-kit listing lines "$SCRATCH/bigout/DIR001"
tarvelo-kit listing export --format csv "$SCRATCH/bigout" | tail -n 1 | cut -d, -f4,6
