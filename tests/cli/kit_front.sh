# The toolkit as a publisher on Linux meets it: host paths beside DOS paths,
# a read-only CD inspected, lookups without regard to case and every match
# of a pattern, a manifest with lower-case, non-8.3 and duplicate names, a
# scan run twice into its own folder, duplicates within and across indexes,
# sizes checked, and the conventions of usage errors, help and version.
exec 2>&1
cd "$SCRATCH" || exit 1
echo "== host and DOS paths to one file"
tarvelo-kit index lookup "$SCRATCH/cd/QUORIN02.IDX" ARCMGR13.ZIP
tarvelo-kit index lookup 'K:\QUORIN02.IDX' ARCMGR13.ZIP
tarvelo-kit index lookup ./cd/quorin02.idx ARCMGR13.ZIP
tarvelo-kit index dump ./cd/NOSUCH.IDX
echo "== exit $?"
echo "== a read-only CD"
cp -a cd ro && chmod -R a-w ro
tarvelo-kit list dump ./ro | head -3
tarvelo-kit listing lines ./ro/DIR001 | tail -1
(cd ro && TARVELO_DRIVE_D="$SCRATCH/ro" tarvelo-kit listing check --record 1 .)
echo "== exit $?"
tarvelo-kit listing check --record 20 ./ro
echo "== exit $?"
tarvelo-kit listing check --record 1 ./ro
echo "== exit $?"
tarvelo-kit index set-drive ./ro/QUORIN02.IDX Q
echo "== exit $?"
echo "== lookups"
tarvelo-kit index lookup K:\\QUORIN02.IDX arcmgr13.zip 'scan*'
tarvelo-kit index lookup --all K:\\QUORIN02.IDX 'A*' '*.TXT' '?Z*.ZIP' 'S*' 'Q*'
echo "== exit $?"
tarvelo-kit index lookup --all=yes K:\\QUORIN02.IDX A
echo "== exit $?"
echo "== a manifest"
printf 'K:\\GAMES\\doom.zip\nK:\\GAMES\\LONGFILENAME.ZIP\nK:\\DOCS\\DOOM.ZIP\n' > m.txt
tarvelo-kit index build ./NEW.IDX m.txt
echo "== exit $?"
printf 'K:\\GAMES\\doom.zip\nK:\\DOCS\\DOOM.ZIP\n' > m.txt
tarvelo-kit index build --unique ./NEW.IDX m.txt
echo "== exit $?"
tarvelo-kit index build ./NEW.IDX m.txt
echo "== exit $?"
tarvelo-kit index dump NEW.IDX | sed -n 4,6p
echo "== scan into its own folder"
mkdir -p tree/sub && touch tree/a.zip tree/sub/b.zip tree/DIR.LST tree/DIR001
tarvelo-kit index scan --exclude DIR.LST --exclude='DIR???.' ./tree/T.IDX tree 'K:\'
tarvelo-kit index scan --exclude DIR.LST --exclude='DIR???.' ./tree/T.IDX tree 'K:\'
tarvelo-kit index dump ./tree/T.IDX | sed -n 4,10p
echo "== dupes"
tarvelo-kit index dupes K:\\QUORIN02.IDX
echo "== exit $?"
tarvelo-kit index dupes NEW.IDX
echo "== exit $?"
printf 'K:\\X\\ARCMGR13.ZIP\n' | tarvelo-kit index build X.IDX
tarvelo-kit index dupes ./tree/T.IDX K:\\QUORIN02.IDX X.IDX NEW.IDX
echo "== exit $?"
echo "== sizes"
(cd cd && printf 'yy' | tarvelo 'C:\PCB\DIRECT' K /D > /dev/null)
printf 'short' > cd/UTIL/DIRSORT.ZIP
: > cd/UTIL/FASTCPY2.ZIP
tarvelo-kit listing check --sizes --record 1 'C:\PCB\DIRECT'
echo "== exit $?"
echo "== conventions"
tarvelo-kit index lookup --bogus K:\\QUORIN02.IDX A
echo "== exit $?"
tarvelo-kit index
echo "== exit $?"
tarvelo-kit index frobnicate
echo "== exit $?"
tarvelo-kit listing check --from
echo "== exit $?"
tarvelo-kit index --help | head -3
echo "== exit $?"
tarvelo-kit --version
tarvelo-kit version
echo "== exit $?"
echo "== help by name"
tarvelo-kit help | head -1
tarvelo-kit help index | head -1
tarvelo-kit help index build | head -1
tarvelo-kit help plan | head -1
echo "== exit $?"
tarvelo-kit help index frobnicate
echo "== exit $?"
