# Archives as PKZIP 1.x wrote them: a FILE_ID.DIZ shrunk, reduced (each
# factor), imploded (each window, with and without a literal tree), stored
# and deflated, made by the tests' own compressor. Info-ZIP's unzip is the
# reference: it must find each archive sound and give the text back, and cd
# make must read from each what unzip reads. Cut and damaged archives and an
# encrypted one lend no description.
source "$CLI_DIR/lib.sh"
command -v unzip > /dev/null || { echo "unzip is needed" >&2; exit 77; }
tree=$SCRATCH/tree
work=$SCRATCH/work
mkdir -p "$tree/LEGACY" "$work"
cd "$work" || exit 1
printf '\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb\r\n\xba QWKPACK \xba v2.1\r\n' > FILE_ID.DIZ
printf '\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc QWK mail door\r\n' >> FILE_ID.DIZ
printf 'QWK mail packer for PCBoard, QWK mail packer for Wildcat\r\n' >> FILE_ID.DIZ
printf 'Registered \x90 1991 \x90\x90 shareware\r\n' >> FILE_ID.DIZ
echo "a text that is not the description, a text that is not it" > README.TXT
methods="store shrink reduce1 reduce2 reduce3 reduce4 implode implode8k implode-bare implode8k-bare deflate"
n=0
for method in $methods; do
  n=$((n + 1))
  archive=$tree/LEGACY/M$n.ZIP
  tarvelo-testzip "$archive" "$method" README.TXT FILE_ID.DIZ
  verdict=$(unzip -t "$archive" 2>&1 | tail -n 1 | sed "s|$SCRATCH/tree/LEGACY/||")
  if unzip -p "$archive" FILE_ID.DIZ 2> /dev/null | cmp -s - FILE_ID.DIZ; then
    verdict="$verdict; unzip -p gives the text back"
  fi
  # Debian builds its unzip without Reduce: it says so, and those archives
  # are checked by our own reading alone.
  echo "M$n.ZIP $method: $verdict"
done
# One of them cut short inside its description, one with a byte of it
# changed, one whose description is marked encrypted.
offsets() { LC_ALL=C grep -aboP "$1" "$2" | cut -d: -f1; }
imploded=$tree/LEGACY/M7.ZIP
member=$(offsets 'PK\x03\x04' "$imploded" | sed -n 2p)
head -c $((member + 30 + 11 + 40)) "$imploded" > "$tree/LEGACY/CUT.ZIP"
cp "$imploded" "$tree/LEGACY/DAMAGED.ZIP"
printf '\x55' | dd of="$tree/LEGACY/DAMAGED.ZIP" bs=1 seek=$((member + 30 + 11 + 60)) \
  conv=notrunc 2> /dev/null
cp "$tree/LEGACY/M1.ZIP" "$tree/LEGACY/LOCKED.ZIP"
for at in $(($(offsets 'PK\x03\x04' "$tree/LEGACY/M1.ZIP" | sed -n 2p) + 6)) \
  $(($(offsets 'PK\x01\x02' "$tree/LEGACY/M1.ZIP" | sed -n 2p) + 8)); do
  printf '\x01' | dd of="$tree/LEGACY/LOCKED.ZIP" bs=1 seek="$at" conv=notrunc 2> /dev/null
done
for name in CUT DAMAGED LOCKED; do
  if unzip -p "$tree/LEGACY/$name.ZIP" FILE_ID.DIZ < /dev/null 2> /dev/null |
    cmp -s - FILE_ID.DIZ; then
    echo "$name.ZIP: unzip reads its FILE_ID.DIZ"
  else
    echo "$name.ZIP: unzip does not read its FILE_ID.DIZ"
  fi
done
find "$tree" -type f -exec touch -d '1991-05-01 12:00' {} +

echo "== cd make"
mkdir "$SCRATCH/out"
# A build without libarchive (Windows) says which formats it cannot read.
tarvelo-kit cd make --lines 10 "$tree" "$SCRATCH/out" 2>&1 |
  grep -v 'reads the descriptions of ZIP archives, not' | sed "s|$SCRATCH|SCRATCH|g"
echo "== exit ${PIPESTATUS[0]}"
listing=$SCRATCH/out/DIR001
# The entries' first lines, and the description as the stored one gives it.
grep -av '^ ' "$listing" | cut -c1-31
description() {  # NAME: the description columns of a file's entry
  awk -v name="$1 " 'index($0, name) == 1 { on = 1; print; next }
    /^[^ ]/ { on = 0 } on' "$listing" | cut -c33- | cat -v
}
description M1.ZIP
# Every other archive that unzip reads (and the reduced ones) must be listed
# with the same text.
for ((k = 2; k <= n; k++)); do
  [ "$(description "M$k.ZIP")" = "$(description M1.ZIP)" ] || echo "M$k.ZIP is listed otherwise"
done
echo "compared: $n archives"
