# Each installer failure the host is to blame for says why on standard error,
# one line led by "tarvelo:", after the console's DOS text, which stays as it
# was; plan reports the same lines. A target on the CD-ROM drive is refused
# before anything is asked, and plan counts an ignored third argument.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: the reasons name POSIX host paths" >&2
  exit 77
fi
exec 2>&1
scrub() { sed -e "s|$SCRATCH|SCRATCH|g"; }
# The installer's console lines after its banner and building line, then
# what it said on standard error; its exit code.
run() {
  printf 'yyy' | tarvelo "$@" > "$SCRATCH/out" 2> "$SCRATCH/err"
  local status=$?
  sed -n '/^Tarvelo - Building/,$p' "$SCRATCH/out" | sed 1d
  cat "$SCRATCH/err"
  return $status
}
cd "$SCRATCH/cd" || exit 1
echo "== a drive folder that does not exist"
(export TARVELO_DRIVE_C=$SCRATCH/dos/c; run 'C:\PCB\CONF0010' K | scrub
 echo "exit ${PIPESTATUS[0]}"; ls "$SCRATCH/dos" 2>&1 | scrub)
echo "== run from the wrong folder"
(cd "$SCRATCH" && run 'C:\PCB\CONF0010' K | scrub; echo "exit ${PIPESTATUS[0]}")
echo "== a host path as the target"
mkdir -p "$SCRATCH/c/PCB"
run "$SCRATCH/c/PCB/CONF0010" K | scrub
run '~/bbs/CONF0010' K
echo "== a DOS path that lost its backslashes"
run C:\PCB\CONF0010 K
echo "exit ${PIPESTATUS[0]}"
echo "== a target on the CD-ROM drive"
run 'K:\CONF10' K
echo "exit ${PIPESTATUS[0]}"
run 'k:\' K
(export TARVELO_DRIVE_D=$SCRATCH/cd; run 'D:\CONF10' K)
ls "$SCRATCH/cd" | grep -c CONF10
echo "== plan says the same"
(cd "$SCRATCH" && tarvelo-kit plan 'C:\PCB\CONF0010' K | sed -n '/^fails/,$p' | scrub)
tarvelo-kit plan 'K:\CONF10' K | sed -n '/^fails/,$p'
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit plan --json C:PCBCONF0010 K |
  python3 -c 'import json, sys; p = json.load(sys.stdin); print(p["installerExit"], p["reasons"])'
echo "== a third argument that is not /D"
tarvelo-kit plan 'C:\PCB\CONF0010' K /X | grep -i 'parameter 3\|warning'
tarvelo-kit plan --strict 'C:\PCB\CONF0010' K --direct | grep -i 'parameter 3\|^plan: [0-9]'
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit plan 'C:\PCB\CONF0010' K -d | grep -c 'Direct Access'
