# Host files named on the toolkit's command line keep their names: a long
# name is never cut to 8.3 (where it would name another file), an output is
# written under the name typed, absolute host paths are read and written by
# every command, and an index whose host name is no DOS name is warned of.
exec 2>&1
cd "$SCRATCH" || exit 1
mkdir work && cd work || exit 1
printf 'K:\\UTIL\\ARCMGR13.ZIP\r\n' > manifest.txt
printf 'K:\\GAMES\\SPACEWAR.ZIP\r\nK:\\UTIL\\BOOTMGR.ZIP\r\n' > manifest2.txt
echo "== two manifests, each read by its own name"
tarvelo-kit index build ONE.IDX manifest.txt
tarvelo-kit index build TWO.IDX manifest2.txt
tarvelo-kit index dump TWO.IDX | grep -A3 '^names:'
tarvelo-kit index build ABS.IDX "$PWD/manifest2.txt" && echo "exit $?"
echo "== an index of a long name: warned, written as named"
tarvelo-kit index build my-conference-2024.idx manifest.txt
echo "exit $?"
tarvelo-kit index build lower.idx ./manifest.txt
tarvelo-kit index scan games-index.idx "$SCRATCH/cd/GAMES" 'K:\GAMES\' | tail -1
ls
echo "== read by absolute host paths"
tarvelo-kit index dump "$PWD/my-conference-2024.idx" | head -2
tarvelo-kit list dump "$SCRATCH/cd/DIR.LST" | head -2
tarvelo-kit listing lines "$SCRATCH/cd/DIR001" | tail -1
printf '@CLS@Hello, @USER@.\r\n' > "$SCRATCH/work/Hello There.bbs"
tarvelo-kit show --plain "$SCRATCH/work/Hello There.bbs"
echo "== show writes the names typed"
tarvelo-kit show --html guide.html "Hello There.bbs" && echo "exit $?"
tarvelo-kit show --html my-guide-page.html ./hello\ there.bbs && echo "exit $?"
tarvelo-kit show --html "$SCRATCH/work/abs-guide.html" "$SCRATCH/cd/DIR001" \
  && echo "exit $?"
ls *.html *.HTM 2>&1
grep -c 'Hello, ' guide.html my-guide-page.html
echo "== a name that differs only in case stands for one that is not there"
tarvelo-kit index dump MY-CONFERENCE-2024.IDX | head -1
echo "== a host path whose folder does not exist"
tarvelo-kit index build no/such/OUT.IDX manifest.txt
echo "exit $?"
tarvelo-kit show --html no/such/out.html guide.html
echo "exit $?"
