# What show refuses and what it never lets through to the terminal: files
# that are no display files (a pipe would hold it for ever), macro values
# that carry terminal commands, code page 437 letters that an 8-bit terminal
# takes for controls.
if [ -n "${TARVELO_EMULATED:-}" ]; then
  echo "skipped under emulation: pipes, devices and the locale are the host's" >&2
  exit 77
fi
exec 2>&1
cd "$TARVELO_DRIVE_C" || exit 1
mkfifo PIPE
mkdir FOLDER
echo "-- no display files: refused at once"
for name in PIPE FOLDER 'D:\ZERO'; do
  TARVELO_DRIVE_D=/dev timeout 10 tarvelo-kit show "$name"
  echo "== exit $?"
done
echo "-- a macro value's control bytes draw nothing (OSC 52, a colour)"
printf '@USER@|@FIRST:6R@|\r\n' > SCREEN
tarvelo-kit show --color=always --no-pause --set "USER=$(printf '\033]52;c;SGk=\a')" \
  --set "FIRST=$(printf '\033[31mAB')" SCREEN | tr '\033\a' '^!'
echo "-- 0x9B 0x9D 0x90 0x9C (CSI OSC DCS ST to an 8-bit terminal)"
printf '\x9b\x9d\x90\x9c\r\n' > LETTERS
echo "C locale, nothing said: UTF-8"
env -u TARVELO_CONSOLE LC_ALL=C tarvelo-kit show --plain LETTERS | od -A n -t x1
echo "TARVELO_CONSOLE=cp437: the bytes themselves"
tarvelo-kit show --plain LETTERS | od -A n -t x1
echo "-- a page or picture named as a file it is drawn from: refused, that file kept"
printf 'main\r\n%%C:\\PART\r\n' > MAIN
printf 'part\r\n' > PART
ln -s MAIN LINK.html
for outputs in "--html MAIN" "--html LINK.html" "--html C:\\MAIN" "--html PART" \
  "--html SAME --png SAME"; do
  echo "show $outputs MAIN"
  tarvelo-kit show $outputs MAIN
  echo "== exit $?"
done
cat MAIN PART | tr -d '\r'
ls SAME 2> /dev/null
echo "-- the page replaces an earlier one only when whole"
printf 'old page\n' > PAGE.html
tarvelo-kit show --html PAGE.html MAIN
echo "== exit $?"
grep -c 'part' PAGE.html
ls | grep -F '$$$' || echo "no temporary file left"
