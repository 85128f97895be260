#!/usr/bin/env bash
# What DOS itself sees, inside the DOSBox emulator: three DOSBox runs, each
# a batch file of many checks, under a hard time limit. Prints one line per
# mismatch and exits 1 when there is one.
#
# Installations: an indirect and a /D installation, each from the CD's
# folder, from its ISO image and from the image that `cd make` writes of
# the same tree, made through the DOSBox configuration that
# DOSBox then runs. Every path that DLPATH.LST, `list dump` and `index dump`
# give (directories as DIR\NUL, with /D each listed file in its download
# directory) must exist in DOSBox, and each installed file, TYPEd by DOSBox
# (COPY /B for those holding ^Z, where TYPE stops), must give its host bytes.
# The made image's files are dated 1989-1996: DOSBox's DIR of each of its
# folders must show the names and dates that the folder's listing gives.
#
# An awkward image (lower case, long names, Joliet-only names, deep
# directories): DOSBox's DIR of each directory must show the tree that the
# toolkit's `index scan` reads from it.
#
# Drive letters: a configuration of many letters, among them the lines where
# a careless reading goes wrong, gives each letter a marker file; what DOSBox
# TYPEs for each letter must be what the toolkit reads through the same
# configuration.
#
# Usage: run.sh BINDIR. Without dosbox the suite is skipped (exit 77),
# unless TARVELO_REQUIRE_DOSBOX is set, as CI sets it.
set -u
bindir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
export PATH="$bindir:$PATH"

missing_tool() {
  if [ -n "${TARVELO_REQUIRE_DOSBOX:-}" ]; then
    echo "dosbox suite: $1 is needed here and missing"
    exit 1
  fi
  echo "dosbox suite skipped: $1 is not installed"
  exit 77
}
command -v dosbox > /dev/null || missing_tool dosbox
if command -v genisoimage > /dev/null; then
  mkiso() { genisoimage -quiet "$@"; }
elif command -v xorriso > /dev/null; then
  mkiso() { xorriso -as mkisofs -quiet "$@"; }
else
  missing_tool "genisoimage or xorriso"
fi

S=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-dosbox.XXXXXX")
trap '[ -n "${TARVELO_KEEP_SCRATCH:-}" ] && echo "scratch kept: $S" || rm -rf "$S"' EXIT
# DOSBox and Tarvelo see the same home; nothing of the user's is read.
export HOME=$S/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME TARVELO_CWD
for letter in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
  unset "TARVELO_DRIVE_$letter"
done
export TARVELO_CONSOLE=cp437
mismatches=0
mismatch() {
  echo "mismatch: $*"
  mismatches=$((mismatches + 1))
}

# Runs DOSBox on a configuration; its own log goes to $S/NAME.log.
run_dosbox() {  # NAME CONF
  (cd "$S/start" &&
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 10 120 \
      dosbox -conf "$2" -exit > "$S/$1.log" 2>&1)
  local status=$?
  [ "$status" -eq 0 ] || mismatch "$1: dosbox exited $status (log: see below)"
  [ "$status" -eq 0 ] || tail -n 20 "$S/$1.log"
}
mkdir -p "$S/start"
dosbox_settings='[sdl]
output=surface
[mixer]
nosound=true
[render]
frameskip=10
[cpu]
cycles=max'

# ---- Run 1: installations, and an image with awkward names

mkdir -p "$S/cd" "$S/c" "$S/o" "$S/awkward"
(cd "$S/cd" && tarvelo-mkcd < "$source_dir/examples/sample-cd.txt" > /dev/null) ||
  { echo "tarvelo-mkcd failed"; exit 1; }
mkiso -o "$S/cd.iso" "$S/cd"
# The same CD made again by the toolkit from its own tree, descriptions
# kept from the sample's listings, with the image it writes.
# A build without libisofs writes no image; the suite goes on without it.
cp -r "$S/cd" "$S/made"
# Its files dated 1989-1996 in a zone east of Greenwich, some in the early
# hours, the day before in universal time: DIR must show each file's own
# date as its listing gives it.
i=0
while IFS= read -r file; do
  TZ=JST-9 touch -d "$((1989 + i % 8))-$((1 + i % 12))-$((1 + i % 28)) $((i % 24)):10" "$file"
  i=$((i + 1))
done < <(find "$S/made" -mindepth 2 -type f)
made_mount="" made_installs="" made_targets=""
if TZ=JST-9 tarvelo-kit cd make --keep --iso "$S/MADE.ISO" "$S/made" "$S/made" \
  > /dev/null 2> "$S/made.err"; then
  made_mount="imgmount m \"$S/MADE.ISO\" -t iso"
  made_installs="IM:M: DM:M:/D"
  made_targets="IM DM"
elif ! grep -q 'writes no images' "$S/made.err"; then
  mismatch "cd make failed: $(cat "$S/made.err")"
fi
# DIR001 recorded at 21:00 +09:00 (36 quarter hours), which DOS shows as
# 21:00: so must its installed copy show.
name_at=$(grep -obUa 'DIR001\.;1' "$S/cd.iso" | head -n 1 | cut -d: -f1)
printf '\174\005\001\025\000\000\044' |
  dd of="$S/cd.iso" bs=1 seek=$((name_at - 15)) conv=notrunc status=none
(
  cd "$S/awkward" || exit 1
  mkdir -p docs "long directory name" "a/b/c/d/e/f/g" "naïve dir"
  echo "lower" > readme.txt
  echo "manual" > docs/manual.doc
  echo "first" > "a very long file name.text"
  echo "second" > "a very long file name2.text"
  echo "inner" > "long directory name/inner file.dat"
  echo "deep" > a/b/c/d/e/f/g/DEEP.TXT
  echo "middle" > a/b/c/MID.TXT
  echo "plus" > "naïve dir/semi;colon+plus.txt"
  echo "accent" > "café.txt"
)
mkiso -J -R -D -o "$S/awkward.iso" "$S/awkward" 2> /dev/null ||
  mkiso -J -R -o "$S/awkward.iso" "$S/awkward"

cat > "$S/bbs.conf" <<CONF
$dosbox_settings
[autoexec]
mount c "$S/c"
mount k "$S/cd" -t cdrom
imgmount l "$S/cd.iso" -t iso
$made_mount
mount o "$S/o"
CONF
export TARVELO_DOSBOX_CONF=$S/bbs.conf
for install in IK:K: DK:K:/D IL:L: DL:L:/D $made_installs; do
  target=${install%%:*}
  rest=${install#*:}
  cd_letter=${rest%%:*}
  option=${rest#*:}
  printf 'yyy' | TARVELO_CWD="$cd_letter:\\" tarvelo "C:\\$target" "$cd_letter" $option \
    > "$S/$target.out" 2>&1 ||
    { mismatch "installation $target failed:"; cat "$S/$target.out"; }
done

# The CD typed as a letter this DOSBox does not have (Q:, a drive of
# Tarvelo's own here): the installation says which letter the configuration
# gives the CD it read the templates from; the right letters said nothing.
for target in IK DK IL DL; do
  grep -q 'the CD-ROM is drive' "$S/$target.out" &&
    mismatch "installation $target warned of its CD letter: $(grep 'CD-ROM is' "$S/$target.out")"
done
printf 'y' | TARVELO_DRIVE_Q=$S/cd TARVELO_CWD='L:\' tarvelo 'C:\WQ' Q > "$S/WQ.out" 2>&1
grep 'CD-ROM is drive L: in the DOSBox configuration' "$S/WQ.out" |
  grep -qF "type tarvelo 'C:\\WQ' L" ||
  mismatch "a CD letter DOSBox lacks was not told: $(grep 'tarvelo:' "$S/WQ.out")"
echo 'if exist Q:\NUL echo DOSBox has a drive Q:>> O:\MISSING.TXT' > "$S/wrong-letter.lines"

# The paths each installation wrote, from DLPATH.LST, `list dump` and
# `index dump` (a directory as DIR\NUL), each checked once; and each
# installed file TYPEd into a file of its own.
index_paths() {  # INDEX: each name in its path
  tarvelo-kit index dump "$1" |
    awk '{ for (i = 3; i < NF; ++i) if ($i == "path") { print $(i + 2) $2; next } }'
}
n=0
for target in IK DK IL DL $made_targets; do
  dir=$S/c/$target
  for file in "$dir"/*; do
    name=$(basename "$file")
    n=$((n + 1))
    echo "$target/$name N$n.OUT" >> "$S/copies.txt"
    if LC_ALL=C grep -q $'\x1a' "$file"; then
      echo "copy /b C:\\$target\\$name O:\\N$n.OUT > NUL"
    else
      echo "type C:\\$target\\$name > O:\\N$n.OUT"
    fi
  done >> "$S/types.lines"
  # DLPATH.LST: the index (after a %) or each download directory.
  tr -d '\r' < "$dir/DLPATH.LST" | while IFS= read -r line; do
    case $line in
      %*) echo "${line#%}" ;;
      *\\) echo "${line}NUL" ;;
      *) echo "$line" ;;
    esac
  done
  # DIR.LST: each listing file, each download directory given, and with /D
  # each file a listing names, in its download directory.
  tarvelo-kit list dump "$dir/DIR.LST" | awk -F'\t' '{ print $2 "\t" $3 }' |
    while IFS=$'\t' read -r listing download; do
      echo "$listing"
      download=${download%% *}
      if [ -n "$download" ]; then
        echo "${download}NUL"
        host_listing=$S/c/${listing#C:\\}
        tarvelo-kit listing lines "${host_listing//\\//}" |
          awk -F'\t' '$2 == "FileEntryLine" { print $3 }' |
          while IFS= read -r listed; do echo "$download$listed"; done
      fi
    done
  index_paths "$dir/QUORIN02.IDX"
done | sort -u | while IFS= read -r path; do
  echo "if not exist $path echo missing $path>> O:\\MISSING.TXT"
done > "$S/exists.lines"

# A batch file of LINES-FILES on drive O:, ending in a mark that it ran
# through.
write_batch() {  # BATCH LINES-FILE...
  local batch=$1
  shift
  {
    printf '@echo off\r\n'
    cat "$@" | sed 's/$/\r/'
    printf 'echo done> O:\\DONE.TXT\r\n'
  } > "$batch"
}
for dated in 'L:\DIR001' 'C:\IL\DIR001' 'C:\DL\DIR001'; do
  echo "dir $dated >> O:\DATES.TXT"
done > "$S/dates.lines"
# DIR of each folder of the made image, and each entry of its listing:
# FOLDER, NAME and DATE (YYYY-MM-DD).
: > "$S/made-dirs.lines"
if [ -n "$made_mount" ]; then
  d=0
  tarvelo-kit list dump "$S/made/DIR.LST" | awk -F'\t' '{ print $2 "\t" $3 }' |
    while IFS=$'\t' read -r listing folder; do
      d=$((d + 1))
      folder=${folder%% *}
      printf '%s\tM%d.OUT\n' "$folder" "$d" >> "$S/made-dirs.txt"
      echo "dir M:$folder > O:\\M$d.OUT" >> "$S/made-dirs.lines"
      tarvelo-kit listing lines "$S/made/${listing##*\\}" | awk -F'\t' -v folder="$folder" '
        $2 == "FileEntryLine" { split($5, d, "-")
          print folder "\t" $3 "\t" (d[3] < 80 ? 20 : 19) d[3] "-" d[1] "-" d[2] }'
    done | LC_ALL=C sort > "$S/made.listed"
fi
write_batch "$S/o/CHECK.BAT" "$S/exists.lines" "$S/wrong-letter.lines" "$S/types.lines" \
  "$S/dates.lines" "$S/made-dirs.lines"
{
  cat "$S/bbs.conf"
  echo 'call O:\CHECK.BAT'
  echo 'exit'
} > "$S/run1.conf"
run_dosbox installations "$S/run1.conf"
[ -f "$S/o/DONE.TXT" ] || mismatch "installations: DOSBox did not reach the end of its checks"
if [ -f "$S/o/MISSING.TXT" ]; then
  tr -d '\r' < "$S/o/MISSING.TXT" | while IFS= read -r line; do
    echo "mismatch: DOSBox finds nothing at ${line#missing }"
  done
  mismatches=$((mismatches + $(wc -l < "$S/o/MISSING.TXT")))
fi
while read -r host out; do
  cmp -s "$S/c/$host" "$S/o/$out" ||
    mismatch "DOSBox's TYPE of C:\\${host/\//\\} differs from the host's bytes"
done < "$S/copies.txt"

# The date and time DIR shows for DIR001 on the image and for its copies.
dates=$(tr -d '\r' < "$S/o/DATES.TXT" | awk '$1 == "DIR001" { print $3, $4 }' | sort | uniq -c)
[ "$(echo "$dates" | wc -l)" -eq 1 ] && [ "$(echo "$dates" | awk '{ print $1 }')" = 3 ] ||
  mismatch "DIR shows DIR001 on the image and its copies at different times: $(echo $dates)"

# DIR of the made image: the names its listings give, each with its own
# date (DOSBox 0.74 shows DD-MM-YYYY), not the day the image was made.
if [ -n "$made_mount" ]; then
  while IFS=$'\t' read -r folder out; do
    tr -d '\r' < "$S/o/$out" | FOLDER=$folder awk '
      /^ *[0-9]+ (File|Dir)\(s\)/ { next }
      NF == 5 && $3 ~ /^[0-9,]+$/ { name = $1 "." $2; date = $4 }
      NF == 4 && $2 ~ /^[0-9,]+$/ { name = $1; date = $3 }
      NF != 4 && NF != 5 || date == "" { next }
      { split(date, d, "-"); print ENVIRON["FOLDER"] "\t" name "\t" d[3] "-" d[2] "-" d[1]; date = "" }'
  done < "$S/made-dirs.txt" | LC_ALL=C sort > "$S/made.dosbox"
  diff "$S/made.listed" "$S/made.dosbox" |
    sed -n 's/^< /only the listing has /p; s/^> /only DIR shows /p' | tr '\t' ' ' |
    while IFS= read -r line; do echo "mismatch: made image: $line"; done
  cmp -s "$S/made.listed" "$S/made.dosbox" || mismatches=$((mismatches + 1))
  awk -F'\t' '$3 >= "2000"' "$S/made.listed" | grep -q . &&
    mismatch "made image: its listings date files with the day it was made"
  [ -s "$S/made.listed" ] || mismatch "made image: its listings list nothing"
fi

# ---- Run 2: an image with awkward names, alone on its drive (DOSBox 0.74
# mixes up the directories of two images mounted at once).

tarvelo-kit index scan "$S/awkward.idx" "$S/awkward.iso" 'N:\' > "$S/scan.out" 2>&1 ||
  { mismatch "index scan of the awkward image failed:"; cat "$S/scan.out"; }
# The toolkit's tree: each file in its directory, and each directory in its
# parent.
index_paths "$S/awkward.idx" | awk '{
  path = $0; sub(/[^\\]+$/, "", path)
  entries[path "\t" substr($0, length(path) + 1) "\tfile"] = 1
  while (path != "N:\\") {
    parent = path
    sub(/[^\\]+\\$/, "", parent)
    name = substr(path, length(parent) + 1); sub(/\\$/, "", name)
    entries[parent "\t" name "\tdir"] = 1
    path = parent
  }
} END { for (e in entries) print e }' | LC_ALL=C sort > "$S/awkward.toolkit"
d=0
cut -f1 "$S/awkward.toolkit" | sort -u | while IFS= read -r dos_dir; do
  d=$((d + 1))
  printf '%s\tD%d.OUT\n' "$dos_dir" "$d" >> "$S/dirs.txt"
  echo "dir $dos_dir > O:\\D$d.OUT"
done > "$S/dirs.lines"
mkdir -p "$S/o3"
write_batch "$S/o3/CHECK.BAT" "$S/dirs.lines"
cat > "$S/run2.conf" <<CONF
$dosbox_settings
[autoexec]
imgmount n "$S/awkward.iso" -t iso
mount o "$S/o3"
call O:\\CHECK.BAT
exit
CONF
run_dosbox awkward "$S/run2.conf"
[ -f "$S/o3/DONE.TXT" ] || mismatch "awkward image: DOSBox did not reach the end of its checks"
# DIR's lines: NAME [EXT] SIZE DATE TIME, or NAME [EXT] <DIR> DATE TIME,
# among its heading and its counts.
while IFS=$'\t' read -r dos_dir out; do
  tr -d '\r' < "$S/o3/$out" | DIR_OF=$dos_dir awk '
    /^ *[0-9]+ (File|Dir)\(s\)/ || /Directory of/ || /Volume in drive/ { next }
    NF == 4 { name = $1; kind = $2 }
    NF == 5 { name = $1 "." $2; kind = $3 }
    NF != 4 && NF != 5 { next }
    name == "." || name == ".." { next }
    kind == "<DIR>" { print ENVIRON["DIR_OF"] "\t" name "\tdir"; next }
    kind ~ /^[0-9,]+$/ { print ENVIRON["DIR_OF"] "\t" name "\tfile" }'
done < "$S/dirs.txt" | LC_ALL=C sort > "$S/awkward.dosbox"
diff "$S/awkward.toolkit" "$S/awkward.dosbox" |
  sed -n 's/^< /only the toolkit has /p; s/^> /only DOSBox has /p' | tr '\t' ' ' |
  while IFS= read -r line; do echo "mismatch: awkward image: $line"; done
cmp -s "$S/awkward.toolkit" "$S/awkward.dosbox" || mismatches=$((mismatches + 1))
[ -s "$S/awkward.toolkit" ] || mismatch "awkward image: the toolkit found nothing"

# ---- Run 3: drive letters

m=$S/m
mkdir -p "$m"
mark() {  # DIR TEXT
  mkdir -p "$1"
  echo "$2" > "$1/MARK.TXT"
}
for name in c p real s u d l g g2 h h2 q z w y "e dir" f; do
  mark "$m/$name" "$name"
done
mark "$S/start/rel" "relative"
mark "$m/k-tree" "k-image"
mkiso -o "$m/k.iso" "$m/k-tree"
mark "$m/t-tree" "t-image"
mkiso -o "$m/t.iso" "$m/t-tree"
mkdir -p "$S/o2"
cat > "$S/letters.conf" <<CONF
$dosbox_settings
[autoexec]
mount o "$S/o2"
mount c $m/c
mount p $m/missing
mount p $m/p
imgmount t $m/t.iso
mount z $m/z
mount s $m/s # a note
mount u $m/u folder
mount x rel
imgmount k "$m/k.iso" -t iso
MOUNT Y $m/y -T CDROM
mount d $m/d -t cdrom
mount l $m/l -t cdrom
mount e "$m/e dir"
mount f ~/../m/f
mount g $m/g
mount g $m/g2
mount h $m/h
mount -u h
mount h $m/h2
mount q $m/q
@call O:\\LETTERS.BAT
exit
mount w $m/w
CONF
letters="A B C D E F G H I J K L M N P Q R S T U V W X Y Z"
{
  printf '@echo off\r\n'
  for letter in $letters; do
    printf 'if exist %s:\\MARK.TXT type %s:\\MARK.TXT > O:\\%s.OUT\r\n' "$letter" "$letter" "$letter"
  done
  printf 'echo done> O:\\DONE.TXT\r\n'
} > "$S/o2/LETTERS.BAT"
run_dosbox letters "$S/letters.conf"
[ -f "$S/o2/DONE.TXT" ] || mismatch "letters: DOSBox did not reach the end of its checks"
TARVELO_DOSBOX_CONF=$S/letters.conf tarvelo-kit show --plain 'C:\MARK.TXT' \
  > /dev/null 2> "$S/letters.warnings"
for letter in $letters; do
  dosbox_sees=none
  # The redirection makes the file whether or not IF runs TYPE.
  [ -s "$S/o2/$letter.OUT" ] && dosbox_sees=$(tr -d '\r' < "$S/o2/$letter.OUT")
  toolkit_sees=$(TARVELO_DOSBOX_CONF=$S/letters.conf tarvelo-kit show --plain "$letter:\\MARK.TXT" 2> /dev/null) ||
    toolkit_sees=none
  if [ "$letter" = X ]; then
    # DOSBox takes a relative path from the folder it started in, which
    # Tarvelo cannot know: it maps nothing and says why.
    [ "$dosbox_sees" = relative ] || mismatch "X: DOSBox shows '$dosbox_sees', not its start folder's rel"
    [ "$toolkit_sees" = none ] || mismatch "X: the toolkit shows '$toolkit_sees' for a relative mount"
    grep -q 'mount x rel: a relative path' "$S/letters.warnings" ||
      mismatch "X: no warning of the relative path"
    continue
  fi
  [ "$dosbox_sees" = "$toolkit_sees" ] ||
    mismatch "$letter: DOSBox shows '$dosbox_sees', the toolkit '$toolkit_sees'"
done

if [ "$mismatches" -ne 0 ]; then
  echo "dosbox suite: $mismatches mismatches"
  exit 1
fi
echo "dosbox suite: $(cat "$S/exists.lines" "$S/types.lines" | wc -l) checks of $((4 + $(echo $made_targets | wc -w))) installations, $(wc -l < "$S/awkward.toolkit") entries of an awkward image, $(cat "$S/made.listed" 2> /dev/null | wc -l) dated entries of a made image, $(echo $letters | wc -w) drive letters: DOSBox agrees"
