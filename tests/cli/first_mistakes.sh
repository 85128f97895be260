# A new user's mistakes, each caught with a line that names the cause and
# what to type: the CD's letter not the DOSBox configuration's, a drive that
# is not mapped (refused before any question or folder, the plan the same),
# a target that cannot be written, a level longer than 8.3, and `auto`
# suggested where a configuration lies unread.
source "$CLI_DIR/lib.sh"
need_iso_maker
scrub() { sed -e "s|$SCRATCH|SCRATCH|g"; }
# Lines of standard error and the DOS lines that end a run.
tell() { grep -E 'tarvelo(-kit)?:|ERROR|Complete|Create|Overwrite|terminated|^plan: [0-9]|^warning|^fails|^  (ERROR|tarvelo)'; }
mkdir -p "$SCRATCH/dosbox" "$SCRATCH/dos/c"
mkiso -o "$SCRATCH/dosbox/cd.iso" .
cat > "$SCRATCH/dosbox/dosbox.conf" <<CONF
[autoexec]
mount c $SCRATCH/dos/c
imgmount d $SCRATCH/dosbox/cd.iso -t iso
CONF
export TARVELO_DOSBOX_CONF=$SCRATCH/dosbox/dosbox.conf
unset TARVELO_DRIVE_C

echo "== the CD is D: in the configuration, K: typed and mapped"
printf 'y' | TARVELO_CWD='D:\' tarvelo 'C:\PCB' K 2>&1 | tell | scrub
echo "== exit ${PIPESTATUS[1]}"
echo "== the plan counts it"
TARVELO_CWD='D:\' tarvelo-kit plan 'C:\PLAN' K 2>/dev/null | grep -E '^warning: the CD|^plan: [0-9]' | scrub
echo "== the plan names the configuration and what each drive is"
TARVELO_CWD='D:\' tarvelo-kit plan 'C:\PLAN' D 2>/dev/null | grep -E '^(DOSBox|drive )' | scrub
TARVELO_CWD='D:\' tarvelo-kit plan --json 'C:\PLAN' D 2>/dev/null | scrub | python3 -c '
import json, sys
plan = json.load(sys.stdin)
print(plan["dosboxConfig"])
for drive in plan["driveFolders"]:
    print(drive["letter"], drive["host"], drive["image"], drive["setBy"])'
echo "== K: not mapped at all: refused, with the letter to type"
for command in tarvelo "tarvelo-kit plan"; do
  TARVELO_DRIVE_K= TARVELO_CWD='D:\' $command 'C:\PCB2' K < /dev/null 2>&1 | tell | scrub
  echo "== $command: exit ${PIPESTATUS[0]}"
done
unset TARVELO_DOSBOX_CONF
export TARVELO_DRIVE_C=$SCRATCH/c

echo "== drives not mapped: refused before any question or folder"
for args in "E:\\PCB K" "C:\\NEW\\CONF N" "n:\\PCB n" "N:\\PCB n"; do
  set -- $args
  printf 'yy' | tarvelo "$1" "$2" 2>&1 | tell
  echo "== tarvelo $1 $2: exit ${PIPESTATUS[1]}"
done
ls "$SCRATCH/c"
echo "== (nothing made)"

echo "== targets that cannot be written"
mkdir -p "$SCRATCH/c/RO" "$SCRATCH/c/LOCKED"
: > "$SCRATCH/c/RO/QUORIN02.IDX" && chmod a-w "$SCRATCH/c/RO/QUORIN02.IDX"
printf 'y' | tarvelo 'C:\RO' K 2>&1 | tell | scrub
echo "== exit ${PIPESTATUS[1]}"
chmod a-w "$SCRATCH/c/LOCKED"
printf 'y' | tarvelo 'C:\LOCKED' K 2>&1 | grep 'tarvelo:' | scrub
echo "== exit ${PIPESTATUS[1]}"
chmod u+w "$SCRATCH/c/LOCKED"

echo "== a level longer than 8.3"
printf 'yy' | tarvelo 'C:\PCB\CONFERENCE' K 2>&1 | tell | scrub
echo "== exit ${PIPESTATUS[1]}"
ls "$SCRATCH/c/PCB"
tarvelo-kit plan 'C:\PCB\LONGERNAME' K 2>/dev/null | grep -E '^warning|^plan: [0-9]' | scrub

echo "== the CD's drive mapped to what is neither a folder nor an image: a warning"
mkfifo "$SCRATCH/fifo"
for folder in "$SCRATCH/gone" "$SCRATCH/fifo"; do
  printf 'yy' | TARVELO_DRIVE_K=$folder tarvelo 'C:\PCB\GONE' K 2>&1 | tell | scrub
  echo "== exit ${PIPESTATUS[1]}"
  TARVELO_DRIVE_K=$folder tarvelo-kit plan 'C:\PCB\GONE2' K 2>/dev/null |
    grep -E '^warning|^plan: [0-9]' | scrub
done

echo "== a target in single quotes that cmd passed on"
tarvelo "'C:\PCB'" K < /dev/null 2>&1 | grep 'tarvelo:'
echo "== exit ${PIPESTATUS[0]}"

echo "== a configuration where auto looks, and none named"
mkdir -p "$HOME/.dosbox"
cp "$SCRATCH/dosbox/dosbox.conf" "$HOME/.dosbox/dosbox-0.74-3.conf"
tarvelo 'E:\PCB' K < /dev/null 2>&1 | grep 'tarvelo:' | sed "s|$HOME|HOME|g"
echo "== exit ${PIPESTATUS[0]}"
