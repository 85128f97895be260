# Every toolkit command whose work is what it prints fails, exit 2 with a
# message, when its standard output cannot be written (a full disk, here
# /dev/full), instead of ending 0 with the output lost.
set -f
[ -w /dev/full ] || { echo "needs /dev/full" >&2; exit 77; }
printf '@X1FWelcome, @USER@\r\n' > WELCOME
while read -r words; do
  # shellcheck disable=SC2086
  tarvelo-kit $words > /dev/full 2> "$SCRATCH/err" < /dev/null
  echo "$words: exit $?: $(cat "$SCRATCH/err")"
done << 'COMMANDS'
listing export --format files.bbs
listing export --format csv
listing export --format json
list dump
listing lines DIR001
index dump QUORIN02.IDX
index lookup QUORIN02.IDX *.ZIP
plan C:\PCB\CONF K
plan --json C:\PCB\CONF K
show --plain WELCOME
--help
COMMANDS
# Into a file that takes it all, the same commands end 0.
tarvelo-kit listing export --format csv > "$SCRATCH/all.csv"
echo "into a file: exit $?, $(wc -l < "$SCRATCH/all.csv") lines"
