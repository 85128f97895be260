# cd make and the download path's room in DIR.LST: direct access puts the
# drive and its colon before it, so 28 characters are taken and 29 refused,
# with no template written.
exec 2>&1
mkdir -p "$SCRATCH/t28/AAAAAAAA/BBBBBBBB/CCCCCCCC" "$SCRATCH/t29/AAAAAAAA/BBBBBBBB/CCCCCC/DD"
echo x > "$SCRATCH/t28/AAAAAAAA/BBBBBBBB/CCCCCCCC/F.TXT"
echo x > "$SCRATCH/t29/AAAAAAAA/BBBBBBBB/CCCCCC/DD/F.TXT"
cd "$SCRATCH" || exit 1
for n in 28 29; do
  mkdir -p "o$n"
  echo "== $n characters"
  tarvelo-kit cd make "t$n" "o$n" 2>&1 | grep -v -e '^o28:' -e 'reads no archives'
  echo "== exit ${PIPESTATUS[0]}"
  if [ -f "o$n/DIR.LST" ]; then
    TARVELO_DRIVE_K=$SCRATCH/o$n tarvelo-kit list dump 'K:\DIR.LST' | cut -f 3
  else
    echo "no template written"
  fi
done
