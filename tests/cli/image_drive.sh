# The CD as an image file: installations from ISO 9660 images (level-1 names,
# and Rock Ridge lower-case names that DOS never shows) leave the same files,
# dates included, as from the CD's folder, indirect and direct, with the
# image untouched; the toolkit checks listings against an imaged drive and
# indexes an image's tree. A damaged image gives read faults and a clean
# exit, and names the image once.
source "$CLI_DIR/lib.sh"
need_iso_maker
cd_dir=$PWD
images=$SCRATCH/images
mkdir -p "$images/lower"
mkiso -o "$images/level1.iso" "$cd_dir"
# The same tree with lower-case host names, recorded as Rock Ridge names.
(cd "$cd_dir" && find . -type d | while read -r d; do
   mkdir -p "$images/lower/$(echo "$d" | tr A-Z a-z)"; done
 find . -type f | while read -r f; do
   cp -p "$f" "$images/lower/$(echo "$f" | tr A-Z a-z)"; done)
mkiso -R -o "$images/rock.iso" "$images/lower"
sums_before=$(cd "$images" && md5sum level1.iso rock.iso)

install_from() {  # NAME DRIVE-SETTING [/D]
  local name=$1 setting=$2
  shift 2
  if [ "$setting" = folder ]; then
    (cd "$cd_dir" && printf 'yyy' | tarvelo 'C:\CONF' K "$@") \
      > "$SCRATCH/$name.out" 2>&1
  else
    printf 'yyy' | TARVELO_DRIVE_K=$setting TARVELO_CWD='K:\' \
      tarvelo 'C:\CONF' K "$@" > "$SCRATCH/$name.out" 2>&1
  fi
  echo "$name: exit $?"
  # Each installation goes to one target, as it names it in its files.
  mv "$TARVELO_DRIVE_C/CONF" "$TARVELO_DRIVE_C/$name"
}
cd "$SCRATCH" || exit 1
install_from FOLDER folder
install_from IMAGE1 "$images/level1.iso"
install_from ROCKRR "$images/rock.iso"
install_from FOLDRD folder /D
install_from IMAGED "$images/level1.iso" /D
c=$TARVELO_DRIVE_C
# Same files, same bytes, and the same dates to the second for the listing
# files that COPY carries over (those the installer rewrites or writes get
# the time of the run).
same() {  # A B
  if diff -r "$c/$1" "$c/$2" > /dev/null &&
    [ "$(cd "$c/$1" && stat -c '%n %Y' DIR[0-9]*)" = "$(cd "$c/$2" && stat -c '%n %Y' DIR[0-9]*)" ] &&
    cmp -s "$SCRATCH/$1.out" "$SCRATCH/$2.out"; then
    echo "$2 as $1"
  else
    echo "$2 differs from $1"
  fi
}
same FOLDER IMAGE1
same FOLDER ROCKRR
same FOLDRD IMAGED
[ "$sums_before" = "$(cd "$images" && md5sum level1.iso rock.iso)" ] &&
  echo "the images are unchanged"

echo "== the toolkit on an imaged drive"
mv "$c/IMAGE1" "$c/CONF" && cd "$c/CONF" || exit 1
TARVELO_DRIVE_K=$images/rock.iso tarvelo-kit listing check < /dev/null | tail -n 2
echo "== exit ${PIPESTATUS[0]}"
tarvelo-kit index scan "$SCRATCH/SCAN.IDX" "$images/rock.iso" 'K:\' 2>&1 |
  sed "s|$SCRATCH|SCRATCH|"
tarvelo-kit index scan "$SCRATCH/TREE.IDX" "$cd_dir" 'K:\' > /dev/null 2>&1
cmp "$SCRATCH/SCAN.IDX" "$SCRATCH/TREE.IDX" && echo "the image's index is the folder's"
echo "== the image is read-only"
cd "$SCRATCH" || exit 1
cd "$cd_dir" && printf 'yy' | TARVELO_DRIVE_C=$images/level1.iso tarvelo 'C:\NEW' K 2>&1 | tail -n 3 | sed "s|$images|IMAGES|"
echo "== exit ${PIPESTATUS[1]}"

echo "== damaged images"
damaged=$images/damaged.iso
damage() {  # WHAT, then the damaged image is in $damaged
  case $1 in
    truncated-*) head -c "${1#truncated-}" "$images/level1.iso" > "$damaged" ;;
    not-iso) head -c 100000 /dev/zero > "$damaged" ;;
    empty) : > "$damaged" ;;
    root-past-end)
      cp "$images/level1.iso" "$damaged"
      # The root directory record's extent, both byte orders.
      printf '\377\377\377\000\000\377\377\377' |
        dd of="$damaged" bs=1 seek=$((16 * 2048 + 158)) conv=notrunc 2>/dev/null ;;
    file-past-end)
      cp "$images/level1.iso" "$damaged"
      # The first file record of the root directory: its size made huge.
      at=$(grep -obUaP 'DIR001\.;1' "$damaged" | head -n 1 | cut -d: -f1)
      printf '\377\377\377\177' |
        dd of="$damaged" bs=1 seek=$((at - 33 + 10)) conv=notrunc 2>/dev/null ;;
  esac
}
for what in empty not-iso truncated-32768 truncated-40000 truncated-60000 \
  truncated-100000 truncated-105448 root-past-end file-past-end; do
  damage "$what"
  rm -rf "$c/BAD"
  printf 'yyy' | TARVELO_DRIVE_K=$damaged TARVELO_CWD='K:\' \
    tarvelo 'C:\BAD' K > "$SCRATCH/bad.out" 2> "$SCRATCH/bad.err"
  status=$?
  echo "$what: exit $status, $(grep -c 'damaged.iso' "$SCRATCH/bad.err") line naming the image"
  sed "s|$damaged|IMAGE|" "$SCRATCH/bad.err"
  grep -a 'ERROR\|Complete' "$SCRATCH/bad.out"
done
