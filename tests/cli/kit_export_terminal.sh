# listing export of a listing holding an ESC sequence and a CR, to a
# terminal: the bytes are shown as \xNN, as the toolkit shows them
# everywhere, never sent raw for the terminal to obey.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: it needs a POSIX terminal" >&2
  exit 77
fi
command -v script > /dev/null || { echo "script (bsdutils) is needed" >&2; exit 77; }
exec 2>&1
cd "$SCRATCH" || exit 1
printf '%-12s%9s  %s  %b\r\n' ESC.ZIP 100 01-02-93 'Colour \033[1;31mred\033[0m\rover' > DIR001
printf '%-30s%-30s%-35s ' 'DIR001' 'C:\FILES\' 'Tools' > DIR.LST
for format in csv files.bbs; do
  script -qec "tarvelo-kit listing export --format $format" /dev/null > "$SCRATCH/tty"
  echo "$format: $(tr -cd '\033' < "$SCRATCH/tty" | wc -c) ESC bytes," \
    "$(grep -ac 'x1B' "$SCRATCH/tty") lines with \\x1B"
done

script -qec "tarvelo-kit listing export --format csv" /dev/null | tail -n 1
