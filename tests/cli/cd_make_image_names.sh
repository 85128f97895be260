# On a level-1 image every name cd make --dos-names lists is the image's own:
# the image holds no '~', so a name given for one taken already is numbered
# after a '_', and the listed files are all found on the installed image.
source "$CLI_DIR/lib.sh"
mkdir -p "$SCRATCH/empty"
if tarvelo-kit cd make --iso "$SCRATCH/EMPTY.ISO" "$SCRATCH/empty" "$SCRATCH/empty" 2>&1 |
  grep -q 'writes no images'; then
  echo "this build writes no images" >&2
  exit 77
fi
tree=$SCRATCH/tree
mkdir -p "$tree/UTIL" "$SCRATCH/out"
for name in a-b.zip a+b.zip A_B_1.ZIP con.zip; do
  printf 'x' > "$tree/UTIL/$name"
done
find "$tree" -exec touch -d '1994-06-01 12:00' {} +
tarvelo-kit cd make --dos-names --iso "$SCRATCH/CD.ISO" "$tree" "$SCRATCH/out" > /dev/null
echo "exit $?"
cut -c1-12 "$SCRATCH/out/DIR001"
TARVELO_DRIVE_K=$SCRATCH/CD.ISO TARVELO_CWD='K:\' tarvelo-kit listing check 'K:\DIR.LST'
echo "exit $?"
