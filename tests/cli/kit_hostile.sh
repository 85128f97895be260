# The toolkit against what a hostile CD or a second run can do: builds side
# by side into one directory, a user's files of the old temporary names, a
# directory list whose records name the list itself and other files, and
# listing bytes that would drive the terminal.
exec 2>&1
cd "$TARVELO_DRIVE_C" || exit 1
echo "mine" > 'IDXPATHS.$$$'
echo "mine" > 'IDXBUILD.$$$'
for i in 1 2 3 4 5 6 7 8; do
  seq -f "K:\\DIR$i\\F%04g.ZIP" 1 3000 > "M$i.LST"
done
for i in 1 2 3 4 5 6 7 8; do
  tarvelo-kit index build 'C:\SAME.IDX' "C:\\M$i.LST" &
  tarvelo-kit index build "C:\\OWN$i.IDX" "C:\\M$i.LST" &
done
failed=0
for job in $(jobs -p); do
  wait "$job" || failed=1
done
echo "== builds failed: $failed"
for i in 1 2 3 4 5 6 7 8; do
  tarvelo-kit index lookup "C:\\OWN$i.IDX" F2999.ZIP
done
tarvelo-kit index dump 'C:\SAME.IDX' > SAME.DMP
head -2 SAME.DMP
rm SAME.DMP
ls -1 ./*.\$\$\$
cat 'IDXPATHS.$$$' 'IDXBUILD.$$$'

echo "== a list that names itself"
(cd "$TARVELO_DRIVE_K" && printf 'yy' | tarvelo 'C:\PCB\CONF' K /D > /dev/null)
cd "$TARVELO_DRIVE_C/PCB/CONF" || exit 1
cp DIR.LST DIR.OLD
printf 'C:\\PCB\\CONF\\DIR.LST' | dd of=DIR.LST bs=1 seek=96 conv=notrunc 2>/dev/null
printf 'C:\\PCB\\CONF\\DIR.   ' | dd of=DIR.LST bs=1 seek=192 conv=notrunc 2>/dev/null
md5sum ./* > ../before.md5
tarvelo-kit listing empty --yes
echo "== exit $?"
md5sum -c --quiet ../before.md5 && echo "nothing changed"

echo "== control bytes"
printf '\033[2J\033]0.ZIP     48213  03-12-93  Archive \033]0;owned\007\r\n' > DIR001
cp DIR.OLD DIR.LST
tarvelo-kit listing lines DIR001 | cat -v
tarvelo-kit listing check --record 1 < /dev/null | cat -v
