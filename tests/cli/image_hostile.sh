# CD images made to hurt: a directory that holds itself or an ancestor, one
# directory under two names and a directory that claims 4 GiB end in a read
# fault named once, at once; a file recorded in two extents is installed
# whole, never as its first extent.
source "$CLI_DIR/lib.sh"
need_iso_maker
cd_dir=$PWD
images=$SCRATCH/images
mkdir -p "$images/tree/SUB/DEEP"
echo "in the deep" > "$images/tree/SUB/DEEP/FILE.TXT"
echo "beside" > "$images/tree/SUB/SIDE.T"
mkiso -o "$images/tree.iso" "$images/tree"

# Writes a 32-bit number in both byte orders at an offset of a file.
put_both32() {  # FILE OFFSET VALUE
  local le be
  le=$(printf '%08x' "$3" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/')
  be=$(printf '%08x' "$3" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\1\\x\2\\x\3\\x\4/')
  printf "$le$be" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
get32() {  # FILE OFFSET: a little-endian 32-bit number
  od -A n -t u4 -j "$2" -N 4 "$1" | tr -d ' '
}
# Where the directory record of a name begins: its name's length lies 32
# bytes in, the name behind it (the path table spells directory names too,
# without the length before them).
record_of() {  # FILE NAME
  local length pattern
  length=$(printf '\\x%02x' "${#2}")
  pattern=$(printf '%s' "$2" | sed 's/\./\\./g')
  echo $(($(grep -obUaP "$length$pattern" "$1" | head -n 1 | cut -d: -f1) - 32))
}
root_sector=$(get32 "$images/tree.iso" $((16 * 2048 + 158)))
sub=$(record_of "$images/tree.iso" 'SUB')
sub_sector=$(get32 "$images/tree.iso" $((sub + 2)))

damage() {  # WHAT, then the image is $images/bad.iso
  cp "$images/tree.iso" "$images/bad.iso"
  case $1 in
    ancestor-loop)  # DEEP names the root's extent
      put_both32 "$images/bad.iso" $(($(record_of "$images/bad.iso" 'DEEP') + 2)) "$root_sector" ;;
    self-loop)  # DEEP names SUB's own extent
      put_both32 "$images/bad.iso" $(($(record_of "$images/bad.iso" 'DEEP') + 2)) "$sub_sector" ;;
    two-names)  # SIDE.T becomes a second name of DEEP
      side=$(record_of "$images/bad.iso" 'SIDE.T;1')
      deep=$(record_of "$images/bad.iso" 'DEEP')
      put_both32 "$images/bad.iso" $((side + 2)) "$(get32 "$images/bad.iso" $((deep + 2)))"
      put_both32 "$images/bad.iso" $((side + 10)) 2048
      printf '\002' | dd of="$images/bad.iso" bs=1 seek=$((side + 25)) conv=notrunc 2>/dev/null ;;
    huge-directory)  # SUB claims 4 GiB on an image of 5 GiB, sparse
      truncate -s 5G "$images/bad.iso"
      put_both32 "$images/bad.iso" $((sub + 10)) 4294965248 ;;
  esac
}
for what in ancestor-loop self-loop two-names huge-directory; do
  damage "$what"
  timeout -k 5 30 tarvelo-kit index scan "$SCRATCH/L.IDX" "$images/bad.iso" 'K:\' \
    > "$SCRATCH/scan.out" 2>&1
  echo "$what: exit $?"
  sed "s|$images|IMAGES|" "$SCRATCH/scan.out"
done
rm -f "$images/bad.iso"

echo "== a file in two extents"
# DIR001 cut after 2,048 bytes, the rest in DIR001AB, whose record is then made
# the second record of DIR001: the first marked "more extents follow".
mkdir "$images/cd"
cp -p "$cd_dir"/* "$images/cd/"
head -c 3000 /dev/urandom | tr -d '\000' | head -c 2063 > "$images/DIR001"
head -c 2048 "$images/DIR001" > "$images/cd/DIR001"
tail -c +2049 "$images/DIR001" > "$images/cd/DIR001AB"
mkiso -o "$images/split.iso" "$images/cd"
first=$(record_of "$images/split.iso" 'DIR001.;1')
second=$(record_of "$images/split.iso" 'DIR001AB.;1')
printf '\200' | dd of="$images/split.iso" bs=1 seek=$((first + 25)) conv=notrunc 2>/dev/null
printf '\011DIR001.;1' | dd of="$images/split.iso" bs=1 seek=$((second + 32)) conv=notrunc 2>/dev/null
cd "$SCRATCH" || exit 1
printf 'yyy' | TARVELO_DRIVE_K=$images/split.iso TARVELO_CWD='K:\' \
  tarvelo 'C:\CONF' K > "$SCRATCH/split.out" 2>&1
echo "exit $?"
grep -a 'ERROR\|Complete' "$SCRATCH/split.out"
cmp "$images/DIR001" "$TARVELO_DRIVE_C/CONF/DIR001" && echo "DIR001 installed whole"
ls "$TARVELO_DRIVE_C/CONF" | grep -c 'DIR001AB' | sed 's/$/ DIR001AB/'
