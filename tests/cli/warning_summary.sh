# A tree whose names repeat gives at most 20 warnings of a kind, the rest
# summed up in one line at the end, and --quiet keeps only errors.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: a scan of 20,000 files takes minutes there" >&2
  exit 77
fi
exec 2>&1
cd "$SCRATCH" || exit 1
mkdir -p tree/ONE tree/TWO tree/THREE
(cd tree/ONE && seq -f 'F%05g.ZIP' 1 10000 | xargs touch)
(cd tree/TWO && seq -f 'F%05g.ZIP' 1 5000 | xargs touch)
(cd tree/THREE && seq -f 'F%05g.ZIP' 5001 10000 | xargs touch)
echo "== 20,000 names, 10,000 of them repeated"
tarvelo-kit index scan BIG.IDX tree 'K:\' > scan.out 2> scan.err
echo "exit $?"
cat scan.out
echo "$(grep -c 'warning' scan.err) warning lines"
tail -n 1 scan.err
echo "== --quiet"
tarvelo-kit index scan --quiet BIG.IDX tree 'K:\' 2>&1 >/dev/null | wc -l
echo "== refused with --unique: errors are summed up too, and kept by --quiet"
tarvelo-kit index scan --unique --quiet BIG.IDX tree 'K:\' 2>&1 | tail -n 2
echo "== a manifest with repeats"
seq -f 'K:\ONE\F%05g.ZIP' 1 30 > list.txt
seq -f 'K:\TWO\F%05g.ZIP' 1 30 >> list.txt
tarvelo-kit index build OUT.IDX list.txt 2>&1 | tail -n 2
tarvelo-kit index build --quiet OUT.IDX list.txt 2>&1 | wc -l
