# Targets that are not full DOS paths of DOS names, CD-ROM drives that are
# not letters, and a target that is a file: each is refused with one line
# before anything is asked or created.
echo "not a directory" > "$TARVELO_DRIVE_C/FILE"
run() {
  echo "== [$1] [$2]"
  printf 'yyyy' | tarvelo "$1" "$2" | tail -n 1
  echo "== exit ${PIPESTATUS[1]}"
}
for target in 'C:PCBCONF0010' 'PCB\CONF0010' '\PCB' 'C:\PCB\OTHER ' \
  'C:\PCB\A B' 'C:\PCB\\X' 'C:\A;B' 'C:\A*' 'C:\PCB.X.Y' $'C:\\A\tB' \
  $'C:\\\e[2J'; do
  run "$target" K
done
for drive in '' 1 '*' '\' $'\xe9' ':K'; do
  run 'C:\PCB' "$drive"
done
run 'C:\FILE' K
run 'C:\FILE\' K
echo "== drive C:"
(cd "$TARVELO_DRIVE_C" && find . | sort)
cat "$TARVELO_DRIVE_C/FILE"
