# Targets that a shell would take apart: nothing runs, and nothing is
# created or copied outside drive C:.
for target in 'C:\A&B' 'C:\$(touch x)' 'C:\..\..\etc' 'C:\A;B|C' 'C:\`id`'; do
  echo "== $target"
  printf 'yyyy' | tarvelo "$target" K | tail -n 4
  echo "== exit ${PIPESTATUS[1]}"
done
echo "== drive C:"
(cd "$TARVELO_DRIVE_C" && find . | sort)
echo "== outside"
(cd "$SCRATCH" && find . -maxdepth 1 | sort)
ls "$TARVELO_DRIVE_K" | grep -c -x -e x -e X
