# Host files named as DOS's devices (CON, AUX, COM1, LPT1, NUL, CLOCK$, with
# any extension) are never given those names: index scan leaves them out
# with their paths, cd make refuses them, and --dos-names lists each under a
# name of its own, unique in its folder.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: Windows holds no file named as a device" >&2
  exit 77
fi
tree=$SCRATCH/tree
mkdir -p "$tree/UTIL/AUX" "$SCRATCH/out"
for name in CON.TXT lpt1.doc Nul 'CLOCK$' CONSOLE.TXT CON_.TXT AUX/TOOL.ZIP; do
  printf 'x' > "$tree/UTIL/$name"
done
find "$tree" -exec touch -d '1994-06-01 12:00' {} +
hide() { sed "s|$SCRATCH|SCRATCH|g"; }

echo "== index scan"
tarvelo-kit index scan "$SCRATCH/SCAN.IDX" "$tree" 'K:\' 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit index dump "$SCRATCH/SCAN.IDX" | sed -n '/^names/,$p'

echo "== cd make refuses them"
tarvelo-kit cd make "$tree" "$SCRATCH/out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"

echo "== cd make --dos-names names them apart"
tarvelo-kit cd make --dos-names "$tree" "$SCRATCH/out" 2>&1 | hide
echo "exit ${PIPESTATUS[0]}"
tarvelo-kit index dump "$SCRATCH/out/QUORIN02.IDX" | sed -n '/^names/,$p'
