# The toolkit's index commands, run as a publisher or sysop would: lookups in
# the sample CD's index, a build from a manifest on standard input, a dump, a
# new drive letter, a scan of a host tree, and the refusals of bad indexes.
exec 2>&1
tarvelo-kit index lookup QUORIN02.IDX ARCMGR13.ZIP zmodem94.zip NOSUCH.ZIP 'SCAN*'
echo "== exit $?"
tarvelo-kit index lookup --drives K QUORIN02.IDX ARCMGR13.ZIP
echo "== exit $?"
tarvelo-kit index lookup --compare-length 8 QUORIN02.IDX TERMPRO5.EXE
echo "== exit $?"
printf 'K:\\GAMES\\DOOM.ZIP\r\nK:\\GAMES\\CHESS.ZIP\n\nK:\\UTIL\\PKZIP.EXE\n1ST\\README.TXT\n' |
  tarvelo-kit index build NEW.IDX
echo "== exit $?"
tarvelo-kit index dump NEW.IDX
tarvelo-kit index set-drive NEW.IDX Q
echo "== exit $?"
tarvelo-kit index lookup NEW.IDX CHESS.ZIP PKZIP.EXE README.TXT
echo "== exit $?"
mkdir -p host/Games/Sub host/util
touch host/Games/doom.zip host/Games/Sub/x.txt host/util/pkzip.exe host/util/long-file-name.zip
tarvelo-kit index scan SCAN.IDX host 'K:\CD\'
echo "== exit $?"
tarvelo-kit index dump SCAN.IDX
echo "== bad input"
printf 'K:\\%s\\A.ZIP\n' "$(printf 'D%.0s' $(seq 1 62))" | tarvelo-kit index build BAD.IDX
echo "== exit $?"
printf 'NOBACKSLASH\n' | tarvelo-kit index build BAD.IDX
echo "== exit $?"
ls BAD.IDX IDXBUILD.\$\$\$ 2>&1 | sed 's/^ls: //'
tarvelo-kit index dump MISSING.IDX
echo "== exit $?"
head -c 60 QUORIN02.IDX > SHORT.IDX
tarvelo-kit index lookup SHORT.IDX ARCMGR13.ZIP
echo "== exit $?"
cp QUORIN02.IDX EXT.IDX && printf '\001' | dd of=EXT.IDX bs=1 seek=127 conv=notrunc 2>/dev/null
tarvelo-kit index dump EXT.IDX
echo "== exit $?"
tarvelo-kit index set-drive QUORIN02.IDX QQ
echo "== exit $?"
echo "-- an index written over its own manifest: refused, the manifest kept"
printf 'C:\\AREA\\ONE.ZIP\r\n' > SELF.TXT
tarvelo-kit index build SELF.TXT SELF.TXT
echo "exit $?"
tr -d '\r' < SELF.TXT
echo "-- an index named as a pipe: refused, the pipe kept"
mkfifo PIPE.IDX
# Windows sees a FIFO otherwise and says so in its own words: the refusal,
# the exit and the pipe kept are what both hosts must show.
timeout 10 tarvelo-kit index build PIPE.IDX SELF.TXT 2> "$SCRATCH/pipe.err"
echo "exit $?; $(grep -c 'PIPE.IDX' "$SCRATCH/pipe.err") line names PIPE.IDX"
[ -p PIPE.IDX ] && echo "PIPE.IDX is still a pipe"
