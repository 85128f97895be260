# Started with standard output, error or input closed: no file the programs
# open takes the closed handle's number. An installation is byte for byte
# that of a run with every handle open, and a closed input is one that has
# ended, so prompts are answered as Escape and a listing check is not stopped
# by the bytes of a file.
#
# First a CD of many directories with long download paths: its direct
# installation has more console text than is held back before it is written
# out, so some of it is written while the installed files are open.
mkdir -p "$SCRATCH/big/LIBRARY/SHAREWAR"
(
  cd "$SCRATCH/big" || exit 1
  for ((i = 1; i <= 820; i++)); do
    printf 'DIR \\LIBRARY\\SHAREWAR\\AREA%03d\\ Area %d\n' "$i" "$i"
    printf 'FILE%04d.ZIP 10 01-01-93 A file\n' "$i"
  done | tarvelo-mkcd 2>&1
) || exit 1
target="$TARVELO_DRIVE_C/PCBBS/FILES/CONF0010"
(
  cd "$SCRATCH/big" || exit 1
  export TARVELO_DRIVE_K="$SCRATCH/big"
  printf "yyy" | tarvelo 'C:\PCBBS\FILES\CONF0010' K /D > "$SCRATCH/open.out"
  echo "== handles open: exit $? after $(wc -c < "$SCRATCH/open.out") bytes"
  mv "$target" "$SCRATCH/big-open"
  printf "yyy" | tarvelo 'C:\PCBBS\FILES\CONF0010' K /D >&-
  echo "== >&-: exit $?"
  diff -r "$SCRATCH/big-open" "$target" > /dev/null &&
    echo "the installation is as with every handle open"
)
rm -rf "$TARVELO_DRIVE_C"/*
# Then the sample CD.
target="$TARVELO_DRIVE_C/PCB/CONF0010"
printf 'yy' | tarvelo 'C:\PCB\CONF0010' K > /dev/null
mv "$target" "$SCRATCH/open"
for closed in '2>&- > /dev/null' '>&- 2>&-'; do
  rm -rf "$TARVELO_DRIVE_C/PCB"
  eval "printf 'yy' | tarvelo 'C:\PCB\CONF0010' K $closed"
  echo "== $closed: exit $?"
  diff -r "$SCRATCH/open" "$target" > /dev/null &&
    echo "the installation is as with every handle open"
done
rm -rf "$TARVELO_DRIVE_C/PCB"
tarvelo 'C:\PCB\CONF0010' K <&- 2>&1 | tail -3
echo "== <&-: exit ${PIPESTATUS[0]}"
ls "$TARVELO_DRIVE_C"
mkdir -p "$TARVELO_DRIVE_C/PCB" && mv "$SCRATCH/open" "$target"
cd "$target" || exit 1
tarvelo-kit listing check <&- 2>&1
echo "== listing check <&-: exit $?"
